#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace korvax {

// Raised when a test's key script runs dry: a command that waits for more keys
// than the test gave it would otherwise hang.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class HeadlessConsole : public Console {
 public:
  // A wait for a key passes over idle and sleep marks.
  Key ReadKey() override;
  // An idle mark at the head of the script is a wait that ended without a
  // key at once; a sleep mark one that sleeps as the terminal's would, on
  // the wait's descriptor and for its time, but never longer than the
  // mark allows, so that no test can hang in it.
  std::optional<Key> ReadKeyOrWake(const KeyWait& wait) override;

  void Push(Key key) { keys_.push_back({key}); }
  // Each byte becomes one character key.
  void Type(std::string_view text);
  // A pause in the typing that ends a wait for a key without one.
  void PushIdle() { keys_.push_back({}); }
  // A pause of at most that long in which the wait really sleeps.
  void PushSleep(int atMostMilliseconds) { keys_.push_back({std::nullopt, atMostMilliseconds}); }
  std::size_t PendingKeys() const { return keys_.size(); }

  // Every wait that ended without a key: what it was asked to wait for,
  // and whether its descriptor woke it.
  struct WaitSeen {
    KeyWait asked;
    bool woken = false;
  };
  const std::vector<WaitSeen>& Waits() const { return waits_; }

 private:
  struct Entry {
    std::optional<Key> key;
    int sleepAtMost = -1;
  };
  std::deque<Entry> keys_;
  std::vector<WaitSeen> waits_;
};

}  // namespace korvax
