#include "session/text.h"

#include <cstdint>

#include "platform/cp437.h"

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

std::string AddBackslash(std::string_view path) {
  if (path.empty()) return "";
  char last = path.back();
  if (last == '\\' || last == '/' || last == ':') return std::string(path);
  return std::string(path) + "\\";
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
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
