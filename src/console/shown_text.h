#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// Game text on its way out of the program, to a terminal, a mail or a
// script. Game bytes are code page 437; the output is UTF-8. No byte of a
// game file reaches a terminal as a control character: in text each control
// byte becomes its PC glyph (0x01 a smiling face), in JSON it stays the
// control character and is written \u-escaped.

// Coded game text as the screen shows it: color codes removed, glyphs.
std::string ShownText(const Session& s, std::string_view coded);
// The same for a JSON string.
std::string ShownJsonText(const Session& s, std::string_view coded);
// Every byte for a JSON string, codes kept.
std::string JsonBytes(std::string_view bytes);

}  // namespace korvax
