#include "session/text.h"

namespace korvax {
namespace {

bool InRange(std::string_view bytes, std::size_t at, unsigned low, unsigned high) {
  if (at >= bytes.size()) return false;
  const auto b = static_cast<unsigned char>(bytes[at]);
  return b >= low && b <= high;
}

// The length of the UTF-8 character starting at `at`, or 0 when the bytes
// there are no well-formed one (overlong forms and surrogates included).
std::size_t Utf8Length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  auto tail = [&](std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < n; ++i) {
      if (!InRange(bytes, at + i, 0x80, 0xBF)) return false;
    }
    return true;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1, 2) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return InRange(bytes, at + 1, low, high) && tail(2, 3) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return InRange(bytes, at + 1, low, high) && tail(2, 4) ? 4 : 0;
  }
  return 0;
}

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
    const std::size_t length = byte >= 0x80 ? Utf8Length(bytes, at) : 0;
    // U+0080 to U+009F are the C1 controls, written C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && InRange(bytes, at + 1, 0x80, 0x9F);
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
