#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "playerdb/change_store.h"
#include "session/player_record.h"
#include "session/session.h"
#include "terminal/headless_console.h"

namespace korvax {

// How a failing test shows the program's numbers.
inline void PrintTo(RecordNumber n, std::ostream* out) { *out << "record " << static_cast<int>(n.Value()); }
inline void PrintTo(SpouseNumber n, std::ostream* out) { *out << "spouse number " << n.Value(); }

}  // namespace korvax

namespace korvax::testing {

// A temporary game directory, removed with everything in it at the end.
class TempGameDir {
 public:
  TempGameDir();
  ~TempGameDir();
  TempGameDir(const TempGameDir&) = delete;
  TempGameDir& operator=(const TempGameDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The directory as the session names it: its host path followed by "/".
  std::string GamePath() const { return path_.string() + "/"; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

  void WritePlayers(const std::vector<PlayerRecord>& records) const;
  std::vector<PlayerRecord> ReadPlayers() const;
  PlayerRecord ReadPlayer(int n) const;
  // Names of the entries in the directory, or in a subdirectory of it, sorted.
  std::vector<std::string> Entries(const std::string& subdirectory = "") const;

 private:
  std::filesystem::path path_;
};

// Makes the host answer that files whose host path ends in suffix may not be
// written or deleted, as for a read-only file; ScopedHostCalls undoes it.
void RefuseAccessTo(const std::string& suffix);
// Makes the host's opens of files whose host path ends in suffix fail with
// err; with creating, only the opens that would create the file.
// ScopedHostCalls undoes it.
void FailOpens(const std::string& suffix, int err, bool creating);

// The record's bytes as a file holds them.
inline std::string RecordBytes(const PlayerRecord& p) { return std::string(p.Raw().begin(), p.Raw().end()); }

// A living male player with ordinary in-range stats.
PlayerRecord MakePlayer(const std::string& nickname, const std::string& realName = "Real Name",
                        int sex = kMale);

// A session on a headless console whose paths point into the directory, as
// start-up would have set them, with translation on, the game directory
// watched, with the main screen painter the editor installs, and with a
// change store of its own in the game directory.
struct TestSession {
  explicit TestSession(const TempGameDir& dir);
  HeadlessConsole console;
  ChangeStore store;
  Session session;
  std::vector<DialogEvent> dialogs;
};

// Korvax's own files in a game directory: the change store, and what it set
// aside.
bool IsStoreFile(const std::string& name);
// The entries of the directory that are not Korvax's own.
std::vector<std::string> GameEntries(const TempGameDir& dir);

}  // namespace korvax::testing
