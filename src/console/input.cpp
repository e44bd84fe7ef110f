#include "console/input.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "session/text.h"
#include "console/codes.h"

namespace korvax {
namespace {

// The console's key as a command character, or 0 for keys that have none.
char CommandCharacter(const Key& key) {
  switch (key.kind) {
    case KeyKind::Character: return UpperCaseChar(static_cast<char>(key.ch));
    case KeyKind::PageDown: return ']';
    case KeyKind::PageUp: return '[';
    case KeyKind::Home: return '<';
    case KeyKind::End: return '>';
    case KeyKind::Function: return key.IsFunction(1) ? '?' : 0;
    default: return 0;
  }
}

// The standard integer conversion: blanks, an optional sign, then decimal
// digits (or "$" and hexadecimal digits), fitting 32 bits. Returns the
// position (1-based) of the first character that does not fit, 0 on success.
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

char ReadChoice(Session& s, std::string_view allowed) {
  for (;;) {
    char c = CommandCharacter(s.console.ReadKey());
    if (c != 0 && allowed.find(c) != std::string_view::npos) return c;
  }
}

char ReadChoice(Session& s, std::string_view allowed, KeyWait wait, const std::function<KeyWait()>& whileIdle) {
  for (;;) {
    std::optional<Key> key = s.console.ReadKeyOrWake(wait);
    if (!key) {
      wait = whileIdle();
      continue;
    }
    char c = CommandCharacter(*key);
    if (c != 0 && allowed.find(c) != std::string_view::npos) return c;
  }
}

void PauseKey(Session& s) {
  s.Screen().MoveCursor(33, s.Screen().CursorRow());
  WriteCodes(s, "~C03[ ~C0BPAUSE ~C03]");
  s.console.ReadKey();
}

std::string NumberText(std::int32_t value) { return std::to_string(value); }

// The sign stands in front of the digits and is no part of a group, so
// -500 reads "-500" and -1500 "-1,500".
std::string GroupedNumber(std::int32_t value) {
  const std::string text = NumberText(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t digits = text.size() - sign;
  std::string grouped = text.substr(0, sign);
  for (std::size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(text[sign + i]);
  }
  return grouped;
}

std::string WholeNumberRangeText(std::int32_t minimum, std::int32_t maximum) {
  return "Please enter a whole number from " + GroupedNumber(minimum) + " to " + GroupedNumber(maximum) + ".";
}

std::int32_t ParseNumber(std::string_view text) {
  std::int32_t value = 0;
  std::size_t failedAt = ConvertInteger(text, value);
  if (failedAt == 0) return text.empty() ? 0 : value;
  std::string_view cut = text.substr(0, failedAt - 1);
  if (cut.empty()) return 0;
  return ConvertInteger(cut, value) == 0 ? value : 0;
}

std::string RepeatChar(std::uint8_t count, char c) { return std::string(count, c); }

}  // namespace korvax
