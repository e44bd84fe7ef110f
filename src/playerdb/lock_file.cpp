#include "playerdb/lock_file.h"

#include <map>

#include "platform/dos_files.h"
#include "platform/timer.h"

namespace korvax {

// The game and every tool around it share a file by the presence of its
// lock: whoever finds no lock creates one, uses the file and deletes the
// lock. Waiting is bounded: once 55 ticks have passed since LockFile began,
// any lock still found is taken for one left behind by a program that died
// and is deleted at once.
//
// On the host the same lock may appear in any letter case: DOS emulators
// name new files in upper or in lower case. A lock is therefore looked for
// in every case, and ours is named in the case of the data file as found on
// disk, so a program that looks only for its own spelling sees it too. The
// lock is created exclusively, and two programs that created it in two
// different cases at once both see the other's: each removes its own and
// waits again.
namespace {

// The host lock files this process created, by the data path they guard, so
// that UnlockFile removes our own and never one another program has made.
std::map<std::string, std::string, std::less<>>& OwnLocks() {
  static std::map<std::string, std::string, std::less<>> locks;
  return locks;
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

std::string_view FileNameOf(std::string_view host) {
  std::size_t slash = host.find_last_of('/');
  return slash == std::string_view::npos ? host : host.substr(slash + 1);
}

// Where our lock goes: beside the data file, spelled as the data file is.
std::string OwnLockHostPath(std::string_view dataPath) {
  if (!DosFileExists(dataPath)) return HostPath(LockName(dataPath));
  std::string host = HostPath(dataPath);
  if (FileNameOf(host).empty()) return HostPath(LockName(dataPath));
  char letter = LockLetter(FileNameOf(host));
  // The last character may be a code page letter, several bytes on the host.
  std::size_t last = host.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(host[last]) & 0xC0) == 0x80) --last;
  host.replace(last, std::string::npos, 1, letter);
  return host;
}

bool AnotherCaseOf(std::string_view lockPath, const std::string& own) {
  for (const std::string& variant : HostCaseVariants(lockPath)) {
    if (FileNameOf(variant) != FileNameOf(own)) return true;
  }
  return false;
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

void LockFile(std::string_view dataPath) {
  std::string lock = LockName(dataPath);
  std::uint32_t start = TimerTicks();
  auto stale = [&] { return TimerTicks() - start >= LockStaleTicks; };
  for (;;) {
    while (LockExists(lock)) {
      if (stale()) {
        RemoveLock(lock);
      } else {
        PauseBriefly();
      }
    }
    std::string own = OwnLockHostPath(dataPath);
    if (!HostCreateExclusive(own)) {
      // Someone was quicker, or holds a lock the directory search cannot
      // see (a directory we may not list): it goes stale all the same.
      if (stale()) {
        HostDelete(own);
      } else {
        PauseBriefly();
      }
      continue;
    }
    if (!AnotherCaseOf(lock, own)) {
      OwnLocks().insert_or_assign(std::string(dataPath), own);
      return;
    }
    HostDelete(own);
    PauseBriefly();
  }
}

void UnlockFile(std::string_view dataPath) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end()) return;
  std::string own = std::move(it->second);
  OwnLocks().erase(it);
  HostDelete(own);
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

void LockGuard::Release() {
  if (!held_) return;
  held_ = false;
  UnlockFile(dataPath_);
}

}  // namespace korvax
