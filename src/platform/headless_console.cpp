#include "platform/headless_console.h"

namespace korvax {

Key HeadlessConsole::ReadKey() {
  for (;;) {
    if (std::optional<Key> key = ReadKeyFor(0)) return *key;
  }
}

std::optional<Key> HeadlessConsole::ReadKeyFor(int) {
  if (std::optional<Key> key = TakePushedBack()) return key;
  if (keys_.empty()) throw KeyScriptExhausted();
  std::optional<Key> key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessConsole::Type(std::string_view text) {
  for (char c : text) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
}

}  // namespace korvax
