#include "cli/answering_console.h"

namespace korvax {

Key AnsweringConsole::ReadKey() {
  if (++answered_ > kMaxKeys) throw NoOperator();
  return Key::Char(kEnter);
}

std::optional<Key> AnsweringConsole::ReadKeyFor(int) { return ReadKey(); }

}  // namespace korvax
