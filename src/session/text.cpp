/*
 * Builds changed copies of text: ASCII case, blanks at the end, joined parts, path endings and
 * terminal escapes. No function here keeps state; VisibleText decodes its input one character at a
 * time and hands AppendEscape the bytes it won't pass through.
 */
#include "session/text.h"

#include <cstdint>

#include "codepage/cp437.h"

namespace korvax {
namespace {

void AppendEscape(std::string& to, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  to += "\\x";
  to += kHex[byte >> 4];
  to += kHex[byte & 0x0F];
}

}  // namespace

char UpperCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  // The separator goes in front of a part once there is text, so a later empty part still gets
  // one: "", "a", "", "b" joined with "," give "a,,b".
  for (const std::string& p : parts) text += (text.empty() ? "" : std::string(between)) + p;
  return text;
}

std::string AddBackslash(std::string_view path) {
  if (path.empty()) return "";
  char last = path.back();
  if (last == '\\' || last == '/' || last == ':') return std::string(path);
  return std::string(path) + "\\";
}

std::string VisibleText(std::string_view bytes) {
  std::string shown;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
      ++at;
      continue;
    }
    const std::size_t length = byte >= 0x80 ? Utf8CharLength(bytes, at) : 0;
    // U+0080 to U+009F are the C1 controls, written C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9F;
    if (length == 0 || c1) {
      // Both bytes of a C1 control are escaped, so C2 9B shows as \xc2\x9b. Otherwise one byte is
      // escaped and decoding resumes at the very next one, which may start a valid character.
      const std::size_t n = c1 ? 2 : 1;
      for (std::size_t i = 0; i < n; ++i) AppendEscape(shown, static_cast<unsigned char>(bytes[at + i]));
      at += n;
      continue;
    }
    shown.append(bytes.substr(at, length));
    at += length;
  }
  return shown;
}

}  // namespace korvax
