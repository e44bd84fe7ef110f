#pragma once

#include <optional>
#include <utility>

#include "platform/key.h"
#include "platform/virtual_screen.h"

namespace korvax {

// What besides a key may end a wait for one: a descriptor that becomes
// readable (-1 for none), and a time in milliseconds (none: no limit).
struct KeyWait {
  int wakeDescriptor = -1;
  std::optional<int> milliseconds;
};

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
  // As ReadKey, but gives up, with no key, once the wait's descriptor is
  // readable or its time has passed, so the caller can look around between
  // keys. The wait sleeps until then: nothing else wakes it but a signal
  // or a change of the terminal's size, which it deals with itself.
  virtual std::optional<Key> ReadKeyOrWake(const KeyWait& wait) = 0;

  // Gives a key back, to be the next one read: a box that closes on any key
  // leaves that key to whatever reads next, so a key typed ahead is not lost.
  void PushBack(Key key) { pushedBack_ = key; }

 protected:
  // The key given back, once; every ReadKey and ReadKeyOrWake takes it first.
  std::optional<Key> TakePushedBack() { return std::exchange(pushedBack_, std::nullopt); }

  VirtualScreen screen_;

 private:
  std::optional<Key> pushedBack_;
};

}  // namespace korvax
