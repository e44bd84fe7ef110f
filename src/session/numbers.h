#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvax {

// The two ways the program reads a number from text.
//
// Strict, for the command line, Korvax's own files (the journal, the log,
// the undo images) and every other text that must be one number and
// nothing else: decimal digits, the whole text, fitting T. A "-" may stand
// before the digits of a signed T, and a "+" too where the reader allows
// it; nothing else may, no blank either. Leading zeros are digits like any
// other; a command that wants one spelling per number refuses them itself.
enum class PlusSign : bool { Refused, Allowed };

template <std::integral T>
std::optional<T> ParseDecimal(std::string_view text, PlusSign plus = PlusSign::Refused) {
  if (plus == PlusSign::Allowed && text.starts_with('+')) {
    text.remove_prefix(1);
    // "+-5" is no number.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  T value{};
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A number typed into a prompt: the strict reading of what stands between
// the blanks around it, a "+" allowed, fitting 32 signed bits.
std::optional<std::int32_t> ParseTypedNumber(std::string_view typed);

// Lenient, the tolerant reading of the screen codes' arguments: leading
// blanks are skipped, then an optional sign and decimal digits (or "$" and
// hexadecimal digits), fitting 32 bits; the longest part of the text from
// its start that reads so gives the value, and a text of which no part does
// gives 0: "05" is 5, "7 " 7, "1x" 1, "ab" 0.
std::int32_t ParseNumber(std::string_view text);

}  // namespace korvax
