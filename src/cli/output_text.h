#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codepage/cp437.h"
#include "console/shown_text.h"

namespace korvax {

// The command line's output: UTF-8 text lined up for an 80-column
// terminal, or one JSON document. Game text gets there as shown_text.h
// renders it.

inline constexpr std::size_t kLineWidth = 80;

// Columns the UTF-8 text takes: one per code point.
std::size_t DisplayWidth(std::string_view utf8);
// At most width columns, the last one "…" when something was cut.
std::string CutToWidth(std::string_view utf8, std::size_t width);

// Every --json output is one object that starts with "format": 1, the
// version of its shape. Keys of the program's own are snake_case; a record
// field keeps the name the record gives it (GoldInHand).
inline constexpr int kJsonFormat = 1;
nlohmann::ordered_json JsonDocument();

// One JSON document and a line end. Text that is not UTF-8 (a line typed
// into the log by hand) is written with U+FFFD in place of its bad bytes.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& document);

}  // namespace korvax
