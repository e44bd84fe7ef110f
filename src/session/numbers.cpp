#include "session/numbers.h"

#include <cstddef>

namespace korvax {
namespace {

// The standard integer conversion of Pascal's Val: blanks, an optional
// sign, then decimal digits (or "$" and hexadecimal digits), fitting 32
// bits. Returns the position (1-based) of the first character that does
// not fit, 0 on success.
std::size_t ConvertInteger(std::string_view text, std::int32_t& value) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  std::int64_t magnitude = 0;
  std::size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    char c = text[at];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return at + 1;
    magnitude = magnitude * base + d;
    if (magnitude > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return at + 1;
  }
  if (digits == 0) return at + 1;
  std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (base == 10 && signedValue > 0x7FFFFFFFLL) return at;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(signedValue));
  return 0;
}

}  // namespace

std::optional<std::int32_t> ParseTypedNumber(std::string_view typed) {
  while (typed.starts_with(' ')) typed.remove_prefix(1);
  while (typed.ends_with(' ')) typed.remove_suffix(1);
  return ParseDecimal<std::int32_t>(typed, PlusSign::Allowed);
}

std::int32_t ParseNumber(std::string_view text) {
  std::int32_t value = 0;
  std::size_t failedAt = ConvertInteger(text, value);
  if (failedAt == 0) return text.empty() ? 0 : value;
  std::string_view cut = text.substr(0, failedAt - 1);
  if (cut.empty()) return 0;
  return ConvertInteger(cut, value) == 0 ? value : 0;
}

}  // namespace korvax
