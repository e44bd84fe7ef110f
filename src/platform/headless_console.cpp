/*
 * Replays a scripted queue of keys and pauses; pushed-back keys come first, and an empty queue
 * throws instead of blocking.
 */
#include "platform/headless_console.h"

#include <poll.h>

#include <algorithm>

namespace korvax {

Key HeadlessConsole::ReadKey() {
  if (std::optional<Key> key = TakePushedBack()) return *key;
  for (;;) {
    if (keys_.empty()) throw KeyScriptExhausted();
    Entry entry = keys_.front();
    keys_.pop_front();
    if (entry.key) return *entry.key;
  }
}

std::optional<Key> HeadlessConsole::ReadKeyOrWake(const KeyWait& wait) {
  if (std::optional<Key> key = TakePushedBack()) return key;
  if (keys_.empty()) throw KeyScriptExhausted();
  Entry entry = keys_.front();
  keys_.pop_front();
  if (entry.key) return entry.key;
  WaitSeen seen{wait};
  if (entry.sleepAtMost >= 0) {
    // Asked for 500 ms on a 50 ms mark, this sleeps at most 50.
    const int limit = wait.milliseconds ? std::min(*wait.milliseconds, entry.sleepAtMost) : entry.sleepAtMost;
    pollfd p{wait.wakeDescriptor, POLLIN, 0};
    // With a negative descriptor poll watches nothing and sleeps out the limit, leaving woken
    // false.
    seen.woken = ::poll(&p, wait.wakeDescriptor >= 0 ? 1 : 0, limit) > 0;
  }
  waits_.push_back(seen);
  return std::nullopt;
}

void HeadlessConsole::Type(std::string_view text) {
  // The cast keeps bytes above 127 from going negative.
  for (char c : text) keys_.push_back({Key::Char(static_cast<std::uint8_t>(c))});
}

}  // namespace korvax
