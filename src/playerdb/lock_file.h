#pragma once

#include <string>
#include <string_view>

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
// program made); a lock that is gone already is no error.
void UnlockFile(std::string_view dataPath);
// The data file of a lock this process holds, by its host name as found
// beside the lock when it was taken, so the access need not look again.
HostFile LockedFile(std::string_view dataPath);

// Holds a lock for one file access. Release() unlocks at the point the access
// rules ask for; if an exception leaves the scope first, the destructor still
// removes the lock, so a fatal error leaves no lock of ours behind.
class LockGuard {
 public:
  explicit LockGuard(std::string_view dataPath);
  ~LockGuard();
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

  void Release();
  // The data file, as LockedFile names it.
  HostFile File() const;

 private:
  std::string dataPath_;
  bool held_ = true;
};

}  // namespace korvax
