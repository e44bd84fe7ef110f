#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "session/session.h"

namespace korvax {

// Game text on its way out of the program. Game bytes are code page 437;
// the output is UTF-8. No byte of a game file reaches a terminal as a
// control character: in text output each control byte becomes its PC glyph
// (0x01 a smiling face), in JSON it stays the control character and is
// written \u-escaped.

inline constexpr std::size_t kLineWidth = 80;

// Coded game text as the screen shows it: color codes removed, glyphs.
std::string ShownText(const Session& s, std::string_view coded);
// The same for a JSON string.
std::string ShownJsonText(const Session& s, std::string_view coded);
// Every byte for a JSON string, codes kept.
std::string JsonBytes(std::string_view bytes);

// Columns the UTF-8 text takes: one per code point.
std::size_t DisplayWidth(std::string_view utf8);
// At most width columns, the last one "…" when something was cut.
std::string CutToWidth(std::string_view utf8, std::size_t width);
std::string TrimRight(std::string text);

// Every --json output is one object that starts with "format": 1, the
// version of its shape. Keys of the program's own are snake_case; a record
// field keeps the name the record gives it (GoldInHand).
inline constexpr int kJsonFormat = 1;
nlohmann::ordered_json JsonDocument();

// One JSON document and a line end. Text that is not UTF-8 (a line typed
// into the log by hand) is written with U+FFFD in place of its bad bytes.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& document);

}  // namespace korvax
