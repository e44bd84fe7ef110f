#pragma once

#include <deque>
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
  Key ReadKey() override;

  void Push(Key key) { keys_.push_back(key); }
  // Each byte becomes one character key.
  void Type(std::string_view text);
  std::size_t PendingKeys() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace korvax
