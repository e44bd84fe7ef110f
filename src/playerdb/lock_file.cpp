#include "playerdb/lock_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "platform/host_paths.h"
#include "platform/timer.h"

namespace korvax {

// The game and every tool around it share a file by the presence of its
// lock: whoever finds no lock creates one, uses the file and deletes the
// lock. Waiting is bounded: a lock that has stood unchanged for 55 ticks is
// taken for one left behind by a program that died and is deleted. Unchanged
// means the same file all along (device, inode, times and size): a program
// that releases its lock and takes it again between two of our looks has
// made a new one, and the count starts afresh, so a busy file is waited for
// and a live lock is never deleted.
//
// On the host the same lock may appear in any letter case: DOS emulators
// name new files in upper or in lower case. A lock is therefore looked for
// in every case, and ours is named in the case of the data file as found on
// disk, so a program that looks only for its own spelling sees it too. The
// lock is created exclusively, and two programs that created it in two
// different cases at once both see the other's: each removes its own and
// waits again.
namespace {

// A lock this process created: its host path, and the data file it guards
// as the look beside the new lock found it.
struct OwnLock {
  std::string lock;
  std::string data;
};

// The host lock files this process created, by the data path they guard, so
// that UnlockFile removes our own and never one another program has made.
std::map<std::string, OwnLock, std::less<>>& OwnLocks() {
  static std::map<std::string, OwnLock, std::less<>> locks;
  return locks;
}

// Where each data file's lock went the last time it was taken. A file that
// is locked again and again (a page of the editor locks PLAYER.DAT three
// times) has its lock created there at once; the look beside the new lock
// that follows every creation both finds a lock in another case and shows
// whether the data file is still spelled so. A lock already there, or a
// directory gone, falls back on looking first.
std::map<std::string, std::string, std::less<>>& LastLockPaths() {
  static std::map<std::string, std::string, std::less<>> paths;
  return paths;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// X or x to suit a file name as the host spells it: the case of the letter
// it replaces, or, for a name ending in another character, lower case only
// when the name has no capital letter at all.
char LockLetter(std::string_view name) {
  char last = name.back();
  if (IsLower(last)) return 'x';
  if (IsUpper(last)) return 'X';
  bool anyLower = false;
  bool anyUpper = false;
  for (char c : name) {
    anyLower = anyLower || IsLower(c);
    anyUpper = anyUpper || IsUpper(c);
  }
  return anyLower && !anyUpper ? 'x' : 'X';
}

// A lock file as one look found it.
struct SeenLock {
  std::string host;
  FileIdentity identity;
  bool operator==(const SeenLock&) const = default;
};

// The directory of a data file, resolved once for all the looks of one
// LockFile, and the names of the data file and its lock in it.
class LockSite {
 public:
  explicit LockSite(std::string_view dataPath)
      : place_(HostPlaceOf(dataPath)), dataName_(place_.name), dataDosName_(dataPath.substr(dataPath.find_last_of("\\/") + 1)) {
    std::string lock = LockName(dataPath);
    lockName_ = HostPlaceOf(std::string_view(lock).substr(lock.find_last_of("\\/") + 1)).name;
  }

  std::vector<std::string> List() { return ListHostPlace(place_); }

  // The lock files of the listing, in any letter case; a directory of that
  // name is none.
  std::vector<SeenLock> LocksIn(const std::vector<std::string>& listing) const {
    std::vector<SeenLock> locks;
    for (const std::string& name : CaseMatches(listing, lockName_)) {
      std::string host = JoinHostPath(place_.dir, name);
      std::optional<FileIdentity> identity = HostIdentity(host);
      if (identity && !identity->directory) locks.push_back({host, *identity});
    }
    return locks;
  }

  // Whether the listing holds a lock file in another case than ours.
  bool OtherLockIn(const std::vector<std::string>& listing, const std::string& own) const {
    for (const std::string& name : CaseMatches(listing, lockName_)) {
      std::string host = JoinHostPath(place_.dir, name);
      if (host == own) continue;
      std::optional<FileIdentity> identity = HostIdentity(host);
      if (identity && !identity->directory) return true;
    }
    return false;
  }

  // Where our lock goes: beside the data file, spelled as the data file is
  // (the exact spelling when it exists, else the first match).
  std::string OwnLockPath(const std::vector<std::string>& listing) const {
    std::string data;
    if (std::binary_search(listing.begin(), listing.end(), dataName_)) {
      data = dataName_;
    } else if (std::vector<std::string> found = CaseMatches(listing, dataName_); !found.empty()) {
      data = found.front();
    }
    if (data.empty()) return JoinHostPath(place_.dir, lockName_);
    char letter = LockLetter(data);
    // The last character may be a code page letter, several bytes on the host.
    std::size_t last = data.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(data[last]) & 0xC0) == 0x80) --last;
    data.replace(last, std::string::npos, 1, letter);
    return JoinHostPath(place_.dir, data);
  }

  // The data file as the listing names it, as HostPath would.
  std::string DataPath(const std::vector<std::string>& listing) const {
    return JoinHostPath(place_.dir, HostNameIn(listing, dataDosName_));
  }

 private:
  HostPlace place_;
  std::string dataName_;     // in host bytes
  std::string dataDosName_;  // as the program gave it
  std::string lockName_;
};

// Keeps the lock just created unless a lock in another letter case appeared
// beside it at the same moment, or (for a lock created where it last went,
// without a look first) the data file is now spelled otherwise; false, with
// ours removed, when either happened. The same look names the data file
// for the access the lock is for.
bool KeepNewLock(std::string_view dataPath, LockSite& site, const std::string& own, bool unseen) {
  // Registered before anything else can fail, so that no error leaves it.
  OwnLock& entry = OwnLocks().insert_or_assign(std::string(dataPath), OwnLock{own, {}}).first->second;
  bool keep = false;
  try {
    std::vector<std::string> listing = site.List();
    keep = !site.OtherLockIn(listing, own) && (!unseen || site.OwnLockPath(listing) == own);
    if (keep) entry.data = site.DataPath(listing);
  } catch (...) {
    try {
      UnlockFile(dataPath);
    } catch (...) {
      // The first error is the one to report; a lock left by this second
      // one goes stale for the next program.
    }
    throw;
  }
  if (!keep) {
    UnlockFile(dataPath);
    return false;
  }
  LastLockPaths().insert_or_assign(std::string(dataPath), own);
  return true;
}

std::optional<std::uint32_t>& WaitLimit() {
  static std::optional<std::uint32_t> ticks;
  return ticks;
}

ReadOnlyLocking*& ActiveReadOnly() {
  static ReadOnlyLocking* active = nullptr;
  return active;
}

// Deletes the locks that stood unchanged for the whole wait; one that
// changed after the last look is a live lock and stays.
void RemoveStale(const std::vector<SeenLock>& stale) {
  for (const SeenLock& lock : stale) {
    if (HostIdentity(lock.host) == lock.identity) HostDelete(lock.host);
  }
}

}  // namespace

std::string LockName(std::string_view dataPath) {
  std::string lock(dataPath);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

bool LockExists(std::string_view lockPath) { return !HostCaseVariants(lockPath).empty(); }

void RemoveLock(std::string_view lockPath) {
  for (const std::string& variant : HostCaseVariants(lockPath)) HostDelete(variant);
}

LockHeld::LockHeld(const std::string& lockPath)
    : std::runtime_error("the lock file " + lockPath + " is held by a program that keeps using the file; "
                         "gave up waiting for it") {}

LockWaitLimit::LockWaitLimit(std::uint32_t ticks) : saved_(WaitLimit()) { WaitLimit() = ticks; }

LockWaitLimit::~LockWaitLimit() { WaitLimit() = saved_; }

ReadOnlyLocking::ReadOnlyLocking() : saved_(ActiveReadOnly()) { ActiveReadOnly() = this; }

ReadOnlyLocking::~ReadOnlyLocking() { ActiveReadOnly() = saved_; }

void ReadOnlyLocking::NoteStale(std::string_view dataPath, const std::string& lockHostPath) {
  StaleLock lock{std::string(dataPath), lockHostPath.substr(lockHostPath.find_last_of('/') + 1)};
  for (const StaleLock& seen : stale_) {
    if (seen.dataPath == lock.dataPath && seen.lockName == lock.lockName) return;
  }
  stale_.push_back(std::move(lock));
}

void ReadOnlyLocking::NoteUnlocked(std::string_view dataPath) {
  if (std::find(unlocked_.begin(), unlocked_.end(), dataPath) == unlocked_.end()) unlocked_.emplace_back(dataPath);
}

void LockFile(std::string_view dataPath) {
  LockSite site(dataPath);
  ReadOnlyLocking* const readOnly = ActiveReadOnly();
  const std::uint32_t began = TimerTicks();
  // A lock of our own created where the last one went saves a look; a
  // read-only look may not be able to create one, and looks first.
  if (auto last = LastLockPaths().find(dataPath); !readOnly && last != LastLockPaths().end()) {
    const std::string own = last->second;
    if (HostTryCreateExclusive(own).value_or(false) && KeepNewLock(dataPath, site, own, true)) return;
  }
  // The locks of the last look, and since when they have stood as they are.
  std::vector<SeenLock> standing;
  std::uint32_t since = TimerTicks();
  for (;;) {
    std::vector<std::string> listing = site.List();
    std::vector<SeenLock> found = site.LocksIn(listing);
    if (found.empty()) {
      std::string own = site.OwnLockPath(listing);
      bool created = false;
      try {
        created = HostCreateExclusive(own);
      } catch (const DosError& e) {
        if (!readOnly || e.Code() != dos::kAccessDenied) throw;
        readOnly->NoteUnlocked(dataPath);
        return;
      }
      if (created) {
        if (KeepNewLock(dataPath, site, own, false)) return;
        PauseBriefly();
        continue;
      }
      // Someone was quicker, or holds a lock in a spelling the listing did
      // not match: that one is waited for, and goes stale, all the same.
      if (std::optional<FileIdentity> identity = HostIdentity(own)) found.push_back({own, *identity});
    }
    if (found != standing) {
      standing = std::move(found);
      since = TimerTicks();
    } else if (!standing.empty() && TimerTicks() - since >= LockStaleTicks) {
      if (readOnly) {
        for (const SeenLock& lock : standing) readOnly->NoteStale(dataPath, lock.host);
        return;
      }
      RemoveStale(standing);
      standing.clear();
      continue;
    }
    if (WaitLimit() && TimerTicks() - began >= *WaitLimit()) {
      throw LockHeld(standing.empty() ? LockName(dataPath) : standing.front().host);
    }
    PauseBriefly();
  }
}

void UnlockFile(std::string_view dataPath) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end()) return;
  std::string own = std::move(it->second.lock);
  OwnLocks().erase(it);
  HostDelete(own);
}

HostFile LockedFile(std::string_view dataPath) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end() || it->second.data.empty()) return HostFile{HostPath(dataPath)};
  return HostFile{it->second.data};
}

LockGuard::LockGuard(std::string_view dataPath) : dataPath_(dataPath) { LockFile(dataPath_); }

LockGuard::~LockGuard() {
  if (!held_) return;
  try {
    UnlockFile(dataPath_);
  } catch (...) {
    // A destructor must not throw; a lock that could not be deleted is
    // taken for stale by the next program after 55 ticks.
  }
}

HostFile LockGuard::File() const { return LockedFile(dataPath_); }

void LockGuard::Release() {
  if (!held_) return;
  held_ = false;
  UnlockFile(dataPath_);
}

}  // namespace korvax
