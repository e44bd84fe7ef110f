/*
 * Wraps the DOS-style file layer and adds ASCII text and path helpers, with the delete and append
 * built on the existence check.
 */
#include "app/file_helpers.h"

#include "platform/dos_files.h"

namespace korvax {

bool FileExists(std::string_view path) { return DosFileExists(path); }

// 255 means there was nothing to delete, 0 deleted, 1 a delete that failed.
std::uint8_t DeleteFileIfPresent(std::string_view path) {
  if (!FileExists(path)) return 255;
  return DosTryDelete(path) ? 0 : 1;
}

void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst) {
  if (truncateFirst) DeleteFileIfPresent(path);
  if (!FileExists(path)) DosCreateEmpty(path);
  DosAppend(path, std::string(line) + "\r\n");
}

char UpperCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Length and positions are kept, which RefuseMissingGameDirectory relies on.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

// Empty stays empty, so it never turns into the root; "C:" also stays as it is.
std::string AddBackslash(std::string_view path) {
  if (path.empty()) return "";
  char last = path.back();
  if (last == '\\' || last == '/' || last == ':') return std::string(path);
  return std::string(path) + "\\";
}

}  // namespace korvax
