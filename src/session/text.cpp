#include "session/text.h"

namespace korvax {

char UpperCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

std::string AddBackslash(std::string_view path) {
  if (path.empty()) return "";
  char last = path.back();
  if (last == '\\' || last == '/' || last == ':') return std::string(path);
  return std::string(path) + "\\";
}

}  // namespace korvax
