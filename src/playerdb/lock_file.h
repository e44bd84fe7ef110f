#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_paths.h"

namespace korvax {

// Every access to a game file lies between LockFile and UnlockFile on the
// file's full path: the lock is an empty file beside it, named as the data
// file with its last character replaced by X (PLAYER.DAT by PLAYER.DAX).

// 55 ticks of the PC timer, about 3.02 seconds: a lock that has stood
// unchanged (the same file, untouched) that long is taken for stale and
// deleted.
inline constexpr unsigned LockStaleTicks = 55;

std::string LockName(std::string_view dataPath);
bool LockExists(std::string_view lockPath);
void RemoveLock(std::string_view lockPath);

// Waits until no program holds the data file, then takes its lock.
void LockFile(std::string_view dataPath);
// Removes the lock this process created for the file (never one another
// program made); a lock that is gone already is no error. False when
// another program has taken the lock over while it was held (it is then
// that program's, and stays): the access it guarded may have been shared.
bool UnlockFile(std::string_view dataPath);
// Whether the lock this process took for the file is still its own alone,
// asked right before a write. When it is not, the lock is given up (left to
// the program that took it over), and the write must not be made.
bool LockStillHeld(std::string_view dataPath);
// How locks in the game directory are kept: with the host's reports, so
// that a lock another program takes over is noticed (reported), or by the
// lock files alone, as on a network share; words says which, and why, for
// the operator.
struct LockWatch {
  bool reported = false;
  std::string words;
};
LockWatch GameDirectoryLockWatch();

// The data file of a lock this process holds, by its host name as found
// beside the lock when it was taken, so the access need not look again.
HostFile LockedFile(std::string_view dataPath);

// A lock another program keeps taking anew, still there when the wait a
// LockWaitLimit allows is over.
struct LockHeld : std::runtime_error {
  explicit LockHeld(const std::string& lockPath);
};

// While one lives, LockFile waits at most `ticks` for a file whose lock stays
// live, then throws LockHeld. Without one it waits as long as the lock
// lives, as the editor does: a stale lock ends every wait in any case.
class LockWaitLimit {
 public:
  explicit LockWaitLimit(std::uint32_t ticks);
  ~LockWaitLimit();
  LockWaitLimit(const LockWaitLimit&) = delete;
  LockWaitLimit& operator=(const LockWaitLimit&) = delete;

 private:
  std::optional<std::uint32_t> saved_;
};

// While one lives, LockFile changes nothing but by its own lock: it never
// deletes another program's lock, and goes on without a lock where it cannot
// create one. A lock that stood unchanged for the stale time is read past
// and left where it is; a directory where no lock can be created (this user
// may not write it) is read without locks. It still waits for a live lock as
// any access does. Each is noted, for the report of the one who reads so.
class ReadOnlyLocking {
 public:
  // A stale lock read past: the data file, and the lock's host name as found.
  struct StaleLock {
    std::string dataPath;
    std::string lockName;
  };

  ReadOnlyLocking();
  ~ReadOnlyLocking();
  ReadOnlyLocking(const ReadOnlyLocking&) = delete;
  ReadOnlyLocking& operator=(const ReadOnlyLocking&) = delete;

  const std::vector<StaleLock>& StaleLocksReadPast() const { return stale_; }
  // The data files read without a lock because none could be created.
  const std::vector<std::string>& ReadWithoutLock() const { return unlocked_; }

  // LockFile's notes of what it did in place of deleting or creating.
  void NoteStale(std::string_view dataPath, const std::string& lockHostPath);
  void NoteUnlocked(std::string_view dataPath);

 private:
  ReadOnlyLocking* saved_;
  std::vector<StaleLock> stale_;
  std::vector<std::string> unlocked_;
};

// Holds a lock for one file access. Release() unlocks at the point the access
// rules ask for; if an exception leaves the scope first, the destructor still
// removes the lock, so a fatal error leaves no lock of ours behind.
//
// In the watched game directory a lock can be taken over: a program whose
// create-new is not one step (DOSBox tests for the file, then creates it
// over whatever is there) may take our new lock for its own. An access
// therefore asks StillHeld() at the last moment before it writes (the file
// layer's writers take it as their last look), and writes nothing when that
// is false; and when Release() says the lock was not ours alone to the end,
// the access is made again from the start under a new lock, with a fresh
// read: what it read may be torn, what it wrote may be written over.
class LockGuard {
 public:
  explicit LockGuard(std::string_view dataPath);
  ~LockGuard();
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

  bool StillHeld();
  bool Release();
  // The data file, as LockedFile names it.
  HostFile File() const;

 private:
  std::string dataPath_;
  bool held_ = true;
};

}  // namespace korvax
