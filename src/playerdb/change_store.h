#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// A game's change store: Korvax's own files in the game directory, beside
// the files they keep the history of, so every way of reaching the game
// (Korvax.CFG, --dir) shares one history and one sequence of change IDs:
//
//   Korvax.JNL   the journal of the change in progress (change_journal.h),
//                held under an OS lock by the process making it;
//   Korvax.LOG   the change log, one line per change (change_log.h);
//   Korvax.UND/  the undo images, <ID>.IMG for change <ID>: its journal,
//                filed there once its log line is written.
//
// The lock on the journal is the store's lock: a change takes it before its
// first write and holds it until its line is logged and its image filed,
// so the change IDs come one after the other from the end of the log. It
// is an OS lock and ends with its process; no lock file of the store is
// ever left behind.
//
// The session (or the command line's run) owns its store and names it in
// Session::Store; the change in progress is the store's.
class ChangeStore {
 public:
  // gameDirectory: the game directory as the session names its files
  // (GameFilePath(s, "")), "" for the current directory.
  explicit ChangeStore(std::string gameDirectory);
  ~ChangeStore();
  ChangeStore(const ChangeStore&) = delete;
  ChangeStore& operator=(const ChangeStore&) = delete;

  const std::string& GameDirectory() const { return gameDirectory_; }
  // A file of the game by its plain name.
  std::string GameFile(std::string_view name) const { return gameDirectory_ + std::string(name); }
  std::string JournalFile() const { return GameFile("Korvax.JNL"); }
  std::string LogFile() const { return GameFile("Korvax.LOG"); }
  std::string UndoDirectory() const { return GameFile("Korvax.UND"); }
  std::string ImageFile(std::uint32_t id) const;

  // Why a change could not be kept here, naming the file (the journal the
  // directory must let us create, the log, the image directory), with the
  // DOS error number the attempt would meet; none when it could. Asked
  // before a change writes its first byte.
  struct Problem {
    std::string text;
    int dosCode = 0;
  };
  std::optional<Problem> WriteProblem() const;

  // How long a change waits for another Korvax's change to end before it is
  // refused, in timer ticks.
  std::uint32_t patienceTicks = 55;

  // The change in progress and the journal this process holds
  // (change_journal.cpp).
  struct Held;
  std::unique_ptr<Held> held;

 private:
  std::string gameDirectory_;
};

// A change Korvax refuses before it has written anything: the message says
// why, and nothing was changed.
struct ChangeRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The store cannot be written: the file named, and the DOS error number of
// what stands in the way (5 access denied, 3 a missing directory, 101 a
// full disk, ...).
struct StoreUnwritable : ChangeRefused {
  StoreUnwritable(const std::string& problem, int dosCode);
  int dosCode;
};
// Another copy of Korvax is making a change of this game.
struct ChangeInProgress : ChangeRefused {
  using ChangeRefused::ChangeRefused;
};
// A change cut off earlier must be rolled back or kept first, which the
// editor asks at its start.
struct CutOffChangePending : ChangeRefused {
  using ChangeRefused::ChangeRefused;
};

// Moves a file of the store that is not to be applied (damaged, foreign, of
// an older format) out of the way, beside itself as
// "<name>.damaged-20250314-210755" (with "-2", "-3", ... when that name is
// taken); its new name, which korvax check lists.
std::string SetAside(const std::string& path, std::int64_t now);
// The same for the content of a file from elsewhere, written under such a
// name beside path.
std::string PutAside(const std::string& path, const std::string& content, std::int64_t now);
// Whether a name in the game directory or the image directory is one that
// SetAside or PutAside gave.
bool IsSetAsideName(std::string_view name);

}  // namespace korvax
