#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "platform/console.h"

namespace korvax {

// The console of a command-line run: nobody sits at it, so every key the
// shared code waits for is Enter, which takes a box's default button (OK,
// Yes). The dialogs themselves are read back from Session::DialogLog. A
// loop that Enter does not end would wait forever; after kMaxKeys keys it
// ends with NoOperator instead.
struct NoOperator : std::runtime_error {
  NoOperator() : std::runtime_error("the command waited for keys that no one will type") {}
};

class AnsweringConsole : public Console {
 public:
  static constexpr std::size_t kMaxKeys = 10'000;
  Key ReadKey() override;
  std::optional<Key> ReadKeyOrWake(const KeyWait& wait) override;

 private:
  std::size_t answered_ = 0;
};

}  // namespace korvax
