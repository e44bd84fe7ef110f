/*
 * Turns console keys into command characters and numbers into the text shown to the operator. Both
 * ReadChoice loops pass each key through CommandCharacter and return only a character found in the
 * allowed set; other keys are dropped and the loop waits again. The number helpers build on each
 * other: the range sentence uses the grouped form, which starts from the plain decimal text.
 */
#include "console/input.h"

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
      // The new wait stays in force after a key that is not allowed, until whileIdle runs again.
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
    // A comma goes in where the digits left are a multiple of three: -1500 has 4 digits, so it
    // falls at i = 1 with 3 left. Without i > 0, -500 would read "-,500".
    if (i > 0 && (digits - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(text[sign + i]);
  }
  return grouped;
}

std::string WholeNumberRangeText(std::int32_t minimum, std::int32_t maximum) {
  return "Please enter a whole number from " + GroupedNumber(minimum) + " to " + GroupedNumber(maximum) + ".";
}

std::string RepeatChar(std::uint8_t count, char c) { return std::string(count, c); }

}  // namespace korvax
