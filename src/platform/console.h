#pragma once

#include <optional>
#include <utility>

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

  // Gives a key back, to be the next one read: a box that closes on any key
  // leaves that key to whatever reads next, so a key typed ahead is not lost.
  void PushBack(Key key) { pushedBack_ = key; }

 protected:
  // The key given back, once; every ReadKey and ReadKeyFor takes it first.
  std::optional<Key> TakePushedBack() { return std::exchange(pushedBack_, std::nullopt); }

  VirtualScreen screen_;

 private:
  std::optional<Key> pushedBack_;
};

}  // namespace korvax
