#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"

namespace korvax {

// Raised when a test's key script runs dry: a command that waits for more keys
// than the test gave it would otherwise hang.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class HeadlessConsole : public Console {
 public:
  // A wait for a key passes over idle marks.
  Key ReadKey() override;
  // An idle mark at the head of the script is a wait that timed out.
  std::optional<Key> ReadKeyFor(int milliseconds) override;

  void Push(Key key) { keys_.push_back(key); }
  // Each byte becomes one character key.
  void Type(std::string_view text);
  // A pause in the typing long enough for a timed key wait to give up.
  void PushIdle() { keys_.push_back(std::nullopt); }
  std::size_t PendingKeys() const { return keys_.size(); }

 private:
  std::deque<std::optional<Key>> keys_;
};

}  // namespace korvax
