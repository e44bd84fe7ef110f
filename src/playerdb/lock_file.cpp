#include "playerdb/lock_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dosfs/directory_watch.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"
#include "dosfs/timer.h"
#include "terminal/ending_signals.h"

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
//
// In the watched game directory the host reports what becomes of the lock's
// name (directory_watch). Our lock is created opened for reading only, so
// our own creation reports no write: only the creation, an open and a close
// unwritten, as a look does. A write to it, a close after writing, its
// removal or a second creation reported after that are another program's:
// one whose create-new is not one step has opened our new lock as its own
// (DOSBox tests whether the file is there and then creates it with
// truncation, and our lock may come between the two), or has removed it.
// The lock is then taken over: it belongs to that program, which will remove
// it when it is done, and we leave it alone and wait for that. While another
// program has it open, what it means to do is not known yet, and the last
// looks before a write and before the lock goes wait until it has closed it.
// A lock in another case created beside ours is contested, as above. Waits
// sleep until the lock's name is reported or the lock would be stale,
// instead of looking every few milliseconds. A signal that ends the program
// is let in while they sleep, as in a key wait: another program may keep
// its lock for as long as it likes, and Ctrl-C must still end the wait.
namespace {

// The sleeps of a wait for another program's lock, each followed by a look
// at the signals that end the program. No lock of ours is held here.
bool AwaitInWait(std::optional<int> milliseconds) {
  const bool reported = AwaitWatchReport(milliseconds, SignalsLetInWhileSleeping());
  ThrowIfSignalled();
  return reported;
}

void PauseInWait() {
  PauseBriefly(SignalsLetInWhileSleeping());
  ThrowIfSignalled();
}

// A lock this process created: its host path, the data file it guards as
// the look beside the new lock found it, and, in the watched directory,
// the reports of the lock's name from just before its creation.
struct OwnLock {
  std::string lock;
  std::string data;
  std::unique_ptr<NameWatch> reports;
  // Where the report of its creation stands among those, once found.
  std::optional<std::size_t> created;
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

  // The reports of the lock's name, in the watched directory; none elsewhere.
  std::unique_ptr<NameWatch> WatchLock() const {
    if (!WatchReports(place_.dir)) return nullptr;
    return std::make_unique<NameWatch>(place_.dir, lockName_);
  }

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

enum class Hold { Ours, TakenOver, Contested };

// What the reports tell of our lock since it was created: whether it is
// still ours alone; for a lock taken over, whether its taker has only
// tested it yet (DOSBox tests for the file by opening it for writing and
// closing it again, and creates over whatever is there only after that:
// until then it holds nothing); and whether another program has it open
// right now, which says nothing yet: it may be looking, or creating over it.
struct Verdict {
  Hold hold = Hold::Ours;
  bool onlyTested = true;
  bool open = false;
};

// Reports that tell nothing of the lock changing hands: a look, an open to
// read and its close.
bool Looking(EntryEvent what) { return what == EntryEvent::Opened || what == EntryEvent::Looked; }

// From the reports of the lock's name taken in so far: after the report of
// its creation (the last one of its exact name when first judged: reports
// queued from before may come first), any change of that name is another
// program's, and a creation in another case is a contested lock. Reports
// that may have been missed leave nothing to go by, and the lock is taken
// for taken over. A watch that ended leaves the lock to the lock files
// alone, as without a watch; a creation of ours that went unreported shows
// a watch that reports nothing, which is given up.
//
// Whether the lock is open now is told by the last open or close reported:
// the host merges a report with the one before it when they are the same,
// so opens and closes cannot be counted.
//
// movedAside holds the reports of the name aside (RemoveWatchedLock): our
// own move away ends what is judged of the lock's name, as what comes after
// is of another file of that name, except what is reported before such a
// file is made: in the moment of a move the host may still report what
// becomes of the lock under its old name, as under the name aside even
// before the move itself. Under the name aside, this process's alone, its
// coming and going are ours (this move, and the removal after the last).
Verdict Judge(OwnLock& own, const std::vector<NameEvent>* movedAside = nullptr) {
  if (!own.reports) return {};
  const std::string name = own.lock.substr(own.lock.find_last_of('/') + 1);
  const std::vector<NameEvent>& events = own.reports->Events();
  if (std::any_of(events.begin(), events.end(), [](const NameEvent& e) { return e.what == EntryEvent::Unwatched; })) {
    return {};
  }
  if (!own.created) {
    auto created = std::find_if(events.rbegin(), events.rend(), [&](const NameEvent& e) {
      return (e.what == EntryEvent::Created && e.name == name) || e.what == EntryEvent::Lost;
    });
    if (created == events.rend()) {
      GiveUpWatch("inotify did not report a change made there");
      return {};
    }
    if (created->what == EntryEvent::Lost) return {Hold::TakenOver, false};
    own.created = static_cast<std::size_t>(events.rend() - created) - 1;
  }
  Verdict verdict;
  std::uint64_t lastLook = 0;
  auto take = [&](const NameEvent& e, bool ofTheLock) {
    if (e.what == EntryEvent::Lost || (ofTheLock && !Looking(e.what))) {
      verdict.hold = Hold::TakenOver;
      verdict.onlyTested = verdict.onlyTested && e.what == EntryEvent::Closed;
    } else if (ofTheLock && e.order >= lastLook) {
      lastLook = e.order;
      verdict.open = e.what == EntryEvent::Opened;
    } else if (!ofTheLock && e.what == EntryEvent::Created && verdict.hold == Hold::Ours) {
      verdict.hold = Hold::Contested;
    }
  };
  // The report of our move away: the name aside got the same rename number.
  auto ourMove = [&](const NameEvent& e) {
    return movedAside != nullptr && e.what == EntryEvent::Removed && e.name == name && e.rename != 0 &&
           std::any_of(movedAside->begin(), movedAside->end(), [&](const NameEvent& a) {
             return a.what == EntryEvent::Created && a.rename == e.rename;
           });
  };
  std::size_t i = *own.created + 1;
  for (; i < events.size() && !ourMove(events[i]); ++i) take(events[i], events[i].name == name);
  if (movedAside == nullptr) return verdict;
  if (i == events.size()) return {Hold::TakenOver, false};
  for (++i; i < events.size() && !(events[i].name == name && events[i].what == EntryEvent::Created); ++i) {
    if (events[i].name == name) take(events[i], true);
  }
  for (const NameEvent& e : *movedAside) {
    if (e.what != EntryEvent::Created && e.what != EntryEvent::Removed) take(e, true);
  }
  return verdict;
}

// A verdict that waits while another program has the lock open, until it
// has closed it again: until then its intent is not known. One that keeps
// it open until the lock would be stale is taken to have taken it over.
// This wait is bounded and comes as our lock is kept or given up (also from
// a guard's destructor), so an ending signal is left to the next wait.
template <typename JudgeNow>
Verdict Settled(JudgeNow judge) {
  const std::uint32_t since = TimerTicks();
  Verdict verdict = judge();
  while (verdict.open && verdict.hold != Hold::TakenOver) {
    const std::uint32_t waited = TimerTicks() - since;
    if (waited >= LockStaleTicks ||
        !AwaitWatchReport(TicksToMilliseconds(LockStaleTicks - waited), SignalsLetInWhileSleeping())) {
      return {Hold::TakenOver, false};
    }
    SyncWatch();
    verdict = judge();
  }
  return verdict;
}

// Gives up a lock that is not ours alone: one taken over is the other
// program's now and stays; one beside another's lock is removed.
void GiveUp(std::string_view dataPath, Hold hold) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end()) return;
  std::string own = std::move(it->second.lock);
  OwnLocks().erase(it);
  if (hold != Hold::TakenOver) HostDelete(own);
}

// Removes our lock in the watched directory, so that a program that takes
// it over in the very last moment does not lose it to us. A lock seen taken
// over stays for its taker to remove; one only tested so far stays too, for
// the tester creates over it next, and as it holds nothing yet our access
// was ours alone. Else the lock is moved aside, where no create of its name
// can reach it any more, and the reports then tell whether another program
// had it after all: under its name before the move, or under the name aside
// after it. Such a lock is put back. Its taker must not find it gone when it
// removes it: that is why the lock is looked at once before it moves (and
// while another program has it open, until it is closed again), and is
// aside only for a moment. Where the host will not move it, it is removed as
// without a watch.
Hold RemoveWatchedLock(OwnLock& own) {
  SyncWatch();
  if (const Verdict seen = Settled([&] { return Judge(own); }); seen.hold == Hold::TakenOver) {
    return seen.onlyTested ? Hold::Ours : Hold::TakenOver;
  }
  const std::string aside = HostAsideName(own.lock);
  NameWatch asideReports(own.reports->Directory(), aside.substr(aside.find_last_of('/') + 1));
  const std::optional<bool> moved = HostMoveAside(own.lock, aside);
  if (!moved) {
    HostDelete(own.lock);
    return Hold::Ours;
  }
  // Gone already: another program has removed it.
  if (!*moved) return Hold::TakenOver;
  SyncWatch();
  const Verdict verdict = Settled([&] { return Judge(own, &asideReports.Events()); });
  if (verdict.hold == Hold::TakenOver) {
    HostPutBack(aside, own.lock);
  } else {
    HostDelete(aside);
  }
  return verdict.hold;
}

enum class NewLock { Kept, Dropped, TakenOver };

// Keeps the lock just created unless a lock in another letter case appeared
// beside it at the same moment, or (for a lock created where it last went,
// without a look first) the data file is now spelled otherwise: Dropped,
// with ours removed, when either happened; or unless another program took
// it over at once: TakenOver, with the lock left to it. The same look names
// the data file for the access the lock is for.
NewLock KeepNewLock(std::string_view dataPath, LockSite& site, const std::string& own, bool unseen,
                    std::unique_ptr<NameWatch> reports) {
  // Registered before anything else can fail, so that no error leaves it.
  OwnLock& entry =
      OwnLocks().insert_or_assign(std::string(dataPath), OwnLock{own, {}, std::move(reports), std::nullopt}).first->second;
  bool keep = false;
  Hold hold = Hold::Ours;
  try {
    // In the watched directory the listing takes in the reports so far.
    std::vector<std::string> listing = site.List();
    hold = Judge(entry).hold;
    keep = hold == Hold::Ours && !site.OtherLockIn(listing, own) && (!unseen || site.OwnLockPath(listing) == own);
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
  if (hold == Hold::TakenOver) {
    GiveUp(dataPath, hold);
    return NewLock::TakenOver;
  }
  if (!keep) {
    UnlockFile(dataPath);
    return NewLock::Dropped;
  }
  LastLockPaths().insert_or_assign(std::string(dataPath), own);
  return NewLock::Kept;
}

// Sleeps until the lock's name is reported (the lock removed, or made
// anew) or until the tick count reaches `until` (when the locks standing
// would be stale, or the wait must end); without a watch, a moment.
void AwaitLockChange(NameWatch* reports, std::uint32_t until) {
  if (reports == nullptr) {
    PauseInWait();
    return;
  }
  for (;;) {
    const std::vector<NameEvent>& events = reports->Events();
    if (std::any_of(events.begin(), events.end(), [](const NameEvent& e) { return !Looking(e.what); })) return;
    const std::uint32_t now = TimerTicks();
    // The count may pass `until` between two looks: until - now wraps then.
    if (static_cast<std::int32_t>(until - now) <= 0) return;
    // Another program that waits for the lock too looks again and again;
    // its looks are heard only now and then.
    if (!events.empty()) {
      reports->Forget();
      PauseInWait();
    }
    if (!AwaitInWait(TicksToMilliseconds(until - now))) return;
    SyncWatch();
  }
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
    std::unique_ptr<NameWatch> reports = site.WatchLock();
    if (HostTryCreateExclusive(own).value_or(false) &&
        KeepNewLock(dataPath, site, own, true, std::move(reports)) == NewLock::Kept) {
      return;
    }
  }
  // The locks of the last look, and since when they have stood as they are.
  std::vector<SeenLock> standing;
  std::uint32_t since = TimerTicks();
  for (;;) {
    // Made before the look, so that a lock removed just after it ends the
    // wait below.
    std::unique_ptr<NameWatch> reports = site.WatchLock();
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
        const bool watched = reports != nullptr;
        // A lock dropped beside another's, or taken over, is waited for at
        // the next look as any other program's lock is.
        if (KeepNewLock(dataPath, site, own, false, std::move(reports)) == NewLock::Kept) return;
        if (!watched) PauseInWait();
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
    std::uint32_t wakeAt = since + LockStaleTicks;
    if (WaitLimit()) wakeAt = std::min(wakeAt, began + *WaitLimit());
    AwaitLockChange(reports.get(), wakeAt);
  }
}

bool UnlockFile(std::string_view dataPath) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end()) return true;
  if (!it->second.reports) {
    GiveUp(dataPath, Hold::Ours);
    return true;
  }
  OwnLock own = std::move(it->second);
  OwnLocks().erase(it);
  return RemoveWatchedLock(own) == Hold::Ours;
}

bool LockStillHeld(std::string_view dataPath) {
  auto it = OwnLocks().find(dataPath);
  if (it == OwnLocks().end()) return false;
  if (!it->second.reports) return true;
  SyncWatch();
  const Hold hold = Settled([&] { return Judge(it->second); }).hold;
  if (hold == Hold::Ours) return true;
  GiveUp(dataPath, hold);
  return false;
}

LockWatch GameDirectoryLockWatch() {
  const WatchStatus status = DirectoryWatchStatus();
  if (status.mode == WatchMode::Events) {
    return {true, "watched with inotify, so a lock that another program takes over is noticed"};
  }
  return {false, "kept by the lock files alone (" + status.detail + ")"};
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

bool LockGuard::StillHeld() {
  if (!held_) return false;
  held_ = LockStillHeld(dataPath_);
  return held_;
}

bool LockGuard::Release() {
  if (!held_) return false;
  held_ = false;
  return UnlockFile(dataPath_);
}

}  // namespace korvax
