/*
 * Checks the mapping between code page 437 bytes and Unicode in three uses: a round trip over all
 * 256 bytes, the glyph drawn for a byte, and the byte a typed character stands for. Showing and
 * typing treat control codes differently.
 */
#include "codepage/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace korvax {
namespace {

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    char32_t glyph = Cp437ToUnicode(byte);
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of byte " << b << " used twice";
    EXPECT_EQ(UnicodeToCp437(glyph), byte) << "byte " << b;
  }
}

TEST(Cp437, ControlBytesShowAsPcGlyphsNeverAsControls) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  for (Case c : {Case{0x00, U' '}, Case{0x01, U'☺'}, Case{0x07, U'•'}, Case{0x0A, U'◙'}, Case{0x0D, U'♪'},
                 Case{0x1B, U'←'}, Case{0x7F, U'⌂'}, Case{0x41, U'A'}, Case{0xB0, U'░'}, Case{0xC9, U'╔'},
                 Case{0xE1, U'ß'}, Case{0xFF, U'\u00A0'}}) {
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << "byte " << int{c.byte};
  }
  for (int b = 0; b < 256; ++b) {
    char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0)) << "byte " << b;
  }
}

TEST(Cp437, TypedCharactersBecomeKeyBytesOrAreRefused) {
  struct Case {
    char32_t typed;
    std::optional<std::uint8_t> byte;
  };
  // Control codes such as 13 and 27 pass as themselves, but pictures of control bytes are refused:
  // ← is drawn for 0x1B, so accepting it would turn a typed arrow into code 27.
  for (Case c : {Case{U'q', 'q'}, Case{U'~', '~'}, Case{13, 13}, Case{27, 27}, Case{21, 21}, Case{8, 8},
                 Case{U'é', 0x82}, Case{U'╬', 0xCE}, Case{U'\u00A0', 0xFF}, Case{U'←', std::nullopt},
                 Case{U'☺', std::nullopt}, Case{U'⌂', std::nullopt}, Case{U'€', std::nullopt},
                 Case{U'ő', std::nullopt}, Case{0x85, std::nullopt}, Case{U'😀', std::nullopt},
                 Case{0x110000, std::nullopt}}) {
    EXPECT_EQ(TypedCharToCp437(c.typed), c.byte)
        << "code point " << std::hex << static_cast<std::uint32_t>(c.typed);
  }
}

}  // namespace
}  // namespace korvax
