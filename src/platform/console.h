#pragma once

#include <optional>

#include "platform/key.h"
#include "platform/virtual_screen.h"

namespace korvax {

// Where the program draws and reads keys. The terminal implementation shows
// the screen on a real terminal each time a key is awaited; the headless one
// serves scripted keys to tests.
class Console {
 public:
  virtual ~Console() = default;

  VirtualScreen& Screen() { return screen_; }
  const VirtualScreen& Screen() const { return screen_; }

  // Waits for the next key. The screen reaches the terminal only here.
  virtual Key ReadKey() = 0;
  // As ReadKey, but gives up after about the given time with no key, so the
  // caller can look around between keys.
  virtual std::optional<Key> ReadKeyFor(int milliseconds) = 0;

 protected:
  VirtualScreen screen_;
};

}  // namespace korvax
