/*
 * Gives Enter at once for each key asked for, with or without a wake.
 */
#include "cli/answering_console.h"

namespace korvax {

Key AnsweringConsole::ReadKey() {
  // Counted before the test, so key 10,000 is still answered and the next one throws.
  if (++answered_ > kMaxKeys) throw NoOperator();
  return Key::Char(kEnter);
}

std::optional<Key> AnsweringConsole::ReadKeyOrWake(const KeyWait&) { return ReadKey(); }

}  // namespace korvax
