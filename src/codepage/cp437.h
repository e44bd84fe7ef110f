#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvax {

// The IBM PC code page that every byte of the game's files and of the screen
// is written in. Bytes below 0x20 and 0x7F have glyphs of their own on the PC
// screen (0x01 is a smiling face, 0x1B a left arrow), so none of them is ever
// sent to a terminal as a control character.

// The Unicode code point of a byte's glyph; 0x00 gives U+0000.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code point in UTF-8.
std::string Utf8(char32_t codePoint);

// Every byte as its glyph (Cp437Glyph) in UTF-8: game text for a file or a
// terminal outside the screen, where no byte may act as a control.
std::string GlyphsUtf8(std::string_view bytes);

// The length of the UTF-8 character that starts at `at` (1 for ASCII), or 0
// when the bytes there are no well-formed one: a stray tail byte, a cut-off
// character, an overlong form or a surrogate.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t at);
// The code points of well-formed UTF-8 text, or none.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// The byte whose glyph is the code point; none for code points outside the
// code page. U+0000 gives 0x00.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// What the terminal shows for a byte: its glyph, with 0x00 as a blank, as
// the PC screen shows it.
char32_t Cp437Glyph(std::uint8_t byte);

// A character typed at the terminal as the byte of a key. Control characters
// (Enter, Escape, Backspace, Ctrl-U, ...) stay the keys they are. The glyphs
// of the control bytes are refused: a pasted left arrow must not act as
// Escape. So is everything outside the code page.
std::optional<std::uint8_t> TypedCharToCp437(char32_t codePoint);

}  // namespace korvax
