#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/run.h"
#include "support/game_dir.h"
#include "terminal/key.h"

// What the tests that cut a change off and start the game again share: the
// next start's settling, the names they tell apart, and their test names.
namespace korvax::testing {

// A lock file's name, in either letter case: the data file's with its last
// character X.
inline bool IsLockName(const std::string& name) { return name.back() == 'X' || name.back() == 'x'; }

// The name of the file open on descriptor fd; empty when there is none.
inline std::filesystem::path FileNameOf(int fd) {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).filename();
}

// Settles what the last run left unfinished as the next start does, the
// question (when there is one) answered yes or no and every message after
// it with Enter; true when the question was asked.
inline bool SettleAsTheNextStart(TestSession& t, bool yes) {
  t.console.Push(Key::Char(yes ? 'y' : 'n'));
  for (int i = 0; i < 5; ++i) t.console.Push(Key::Char(kEnter));
  SettleUnfinishedChange(t.session);
  return std::any_of(t.dialogs.begin(), t.dialogs.end(),
                     [](const DialogEvent& d) { return d.title == " Unfinished Change: "; });
}

// A test's name from the words of its case: their letters and digits.
inline std::string TestNameOf(std::string_view words) {
  std::string name;
  for (char c : words) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

}  // namespace korvax::testing
