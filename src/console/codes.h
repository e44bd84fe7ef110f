#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// Coded text carries two code sets. Back-quote codes are the game's colors
// (`1 to `%, `B and others); tilde codes are this program's screen codes:
//   ~Bh  background     ~Fh  foreground, blink off    ~Cbf colors and blink
//   ~W   clear screen   ~Xnn column   ~Ynn row        ~Z   clear to line end
// Back-quote codes are first translated into tilde codes (once start-up has
// switched translation on), then the tilde codes are carried out while the
// visible characters go to the screen.

inline constexpr std::size_t kMaxText = 255;

int HexDigitValue(char c);
void SetColorPair(VirtualScreen& screen, char b, char f);
std::string TranslateGameCodes(std::string_view text);

// Writes the text and carries out its tilde codes; returns the text whole
// when it holds no tilde (nothing written), empty otherwise.
std::string RenderCodes(Session& s, std::string_view text);
// The visible characters, every code removed.
std::string StripCodes(const Session& s, std::string_view text);

void WriteCodes(Session& s, std::string_view text);
void WriteCodesLine(Session& s, std::string_view text);
void WriteCodesCentered(Session& s, std::string_view text);
void WriteCodesAt(Session& s, int column, int row, std::string_view text);
void BlankLines(Session& s, std::uint8_t n);
// Writes the bytes as they stand, back-quotes and tildes included, each as
// its glyph: text found in a file is shown, not carried out.
void WriteLiteral(Session& s, std::string_view bytes);

}  // namespace korvax
