/*
 * Converts game bytes to UTF-8 for output; both Shown functions strip the color codes before the
 * bytes are converted.
 */
#include "console/shown_text.h"

#include <cstdint>

#include "codepage/cp437.h"
#include "console/codes.h"

namespace korvax {
namespace {

constexpr std::uint8_t kDel = 0x7F;

bool IsControl(std::uint8_t byte) { return byte < 0x20 || byte == kDel; }

}  // namespace

std::string JsonBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    // A control byte keeps its number as the code point, 0x01 giving U+0001; other bytes go
    // through code page 437.
    out += IsControl(byte) ? Utf8(byte) : Utf8(Cp437ToUnicode(byte));
  }
  return out;
}

std::string ShownText(const Session& s, std::string_view coded) { return GlyphsUtf8(StripCodes(s, coded)); }

std::string ShownJsonText(const Session& s, std::string_view coded) { return JsonBytes(StripCodes(s, coded)); }

}  // namespace korvax
