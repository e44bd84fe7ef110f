#include "playerdb/lock_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "dosfs/directory_watch.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_calls.h"
#include "support/game_dir.h"
#include "terminal/ending_signals.h"

namespace korvax {
namespace {

using testing::TempGameDir;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Locks : ::testing::Test {
  TempGameDir dir;
  // The data file as the program names it, with DOS separators.
  std::string Dos(const std::string& name) const { return dir.Path().string() + "\\" + name; }

  // The directory as the other program saw it just before it removed its
  // lock.
  std::vector<std::string> seenByTheOther;

  // Locks PLAYER.DAT while another program takes its lock again and again
  // for 3.5 s, and unlocks it again.
  void WaitOutALockTakenAgainAndAgain();

  // Locks PLAYER.DAT while another program's lock of that name goes away
  // after 0.3 s; the seconds LockFile waited.
  double LockWhileAnotherHoldsFor300ms(const std::string& theirLock) {
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      seenByTheOther = dir.Entries();
      std::filesystem::remove(dir.File(theirLock));
    });
    auto start = Clock::now();
    LockFile(Dos("PLAYER.DAT"));
    double waited = SecondsSince(start);
    other.join();
    return waited;
  }
};

TEST_F(Locks, LockNameReplacesTheLastCharacterByX) {
  EXPECT_EQ(LockName("C:\\LORD\\PLAYER.DAT"), "C:\\LORD\\PLAYER.DAX");
  EXPECT_EQ(LockName("LOGNOW.TXT"), "LOGNOW.TXX");
  EXPECT_EQ(LockName("Korvax.CFG"), "Korvax.CFX");
}

TEST_F(Locks, FreeFileIsLockedAtOnceAndUnlockedAgain) {
  auto start = Clock::now();
  LockFile(Dos("PLAYER.DAT"));
  EXPECT_LT(SecondsSince(start), 0.5);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"});
  EXPECT_EQ(dir.ReadFile("PLAYER.DAX"), "");
  UnlockFile(Dos("PLAYER.DAT"));
  EXPECT_TRUE(dir.Entries().empty());
  UnlockFile(Dos("PLAYER.DAT"));  // gone already: nothing happens
}

TEST_F(Locks, LockTakesTheLetterCaseOfTheDataFileOnDisk) {
  struct Case {
    const char* dataOnDisk;  // nullptr: no data file yet
    const char* programName;
    const char* lockOnDisk;
  };
  const std::vector<Case> cases = {
      {nullptr, "PLAYER.DAT", "PLAYER.DAX"},   {"player.dat", "PLAYER.DAT", "player.dax"},
      {"Player.Dat", "PLAYER.DAT", "Player.Dax"}, {"MAIL3.DAT", "mail3.dat", "MAIL3.DAX"},
      {"info.3", "INFO.3", "info.x"},          {"INFO.3", "INFO.3", "INFO.X"},
  };
  for (const auto& c : cases) {
    TempGameDir d;
    if (c.dataOnDisk != nullptr) d.WriteFile(c.dataOnDisk, "");
    std::string data = d.Path().string() + "\\" + c.programName;
    LockFile(data);
    EXPECT_TRUE(d.Exists(c.lockOnDisk)) << c.programName << " beside " << (c.dataOnDisk ? c.dataOnDisk : "nothing");
    UnlockFile(data);
    EXPECT_FALSE(d.Exists(c.lockOnDisk));
  }
}

// A file locked before is locked again without a look first, and the look
// after still finds where the lock belongs: beside the data file as now
// spelled, in its directory as now named.
TEST_F(Locks, ALockTakenAgainFollowsItsDataFileAndDirectory) {
  std::filesystem::create_directory(dir.File("lord"));
  dir.WriteFile("lord/player.dat", "");
  const std::string data = Dos("LORD\\PLAYER.DAT");
  struct Step {
    const char* rename;  // the directory, or the data file, from, to
    const char* to;
    const char* lock;
  };
  const std::vector<Step> steps = {
      {nullptr, nullptr, "lord/player.dax"},
      {nullptr, nullptr, "lord/player.dax"},
      {"lord/player.dat", "lord/PLAYER.DAT", "lord/PLAYER.DAX"},
      {"lord", "Lord", "Lord/PLAYER.DAX"},
  };
  for (const Step& step : steps) {
    if (step.rename != nullptr) std::filesystem::rename(dir.File(step.rename), dir.File(step.to));
    LockGuard lock(data);
    EXPECT_TRUE(dir.Exists(step.lock)) << step.lock;
    EXPECT_EQ(std::filesystem::path(lock.File().path).parent_path(),
              std::filesystem::path(dir.File(step.lock)).parent_path());
    lock.Release();
    EXPECT_FALSE(dir.Exists(step.lock));
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Lord"});
}

TEST_F(Locks, ALockInAnyLetterCaseIsFoundAndRemoved) {
  dir.WriteFile("player.dax", "");
  dir.WriteFile("Player.DAX", "");
  EXPECT_TRUE(LockExists(Dos("PLAYER.DAX")));
  RemoveLock(Dos("PLAYER.DAX"));
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_FALSE(LockExists(Dos("PLAYER.DAX")));
  RemoveLock(Dos("PLAYER.DAX"));
}

TEST_F(Locks, StaleLockIsDeletedAfterAbout3Seconds) {
  dir.WriteFile("player.dax", "");
  auto start = Clock::now();
  LockFile(Dos("PLAYER.DAT"));
  double waited = SecondsSince(start);
  EXPECT_GT(waited, 2.9);
  EXPECT_LT(waited, 4.0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"});
  UnlockFile(Dos("PLAYER.DAT"));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(Locks, WaitsWhileAnotherProgramHoldsTheLock) {
  dir.WriteFile("PLAYER.DAX", "");
  double waited = LockWhileAnotherHoldsFor300ms("PLAYER.DAX");
  EXPECT_GT(waited, 0.25);
  EXPECT_LT(waited, 2.0);
  EXPECT_TRUE(dir.Exists("PLAYER.DAX"));
  UnlockFile(Dos("PLAYER.DAT"));
}

// In the watched directory a wait sleeps until the lock it waits for goes,
// or until that lock would be stale, instead of looking every few
// milliseconds: a few host calls where looking took hundreds.
TEST_F(Locks, InTheWatchedDirectoryAWaitSleepsUntilTheLockGoes) {
  static int calls = 0;
  static HostCalls real;
  real = Host();
  ScopedHostCalls restore;
  Host().listDirectory = [](const char* p, std::vector<std::string>& names) { return ++calls, real.listDirectory(p, names); };
  Host().lstat = [](const char* p, struct stat* st) { return ++calls, real.lstat(p, st); };
  Host().ppoll = [](pollfd* fds, nfds_t n, const timespec* t, const sigset_t* m) {
    return ++calls, real.ppoll(fds, n, t, m);
  };
  WatchDirectoryOf(Dos("PLAYER.DAT"));
  ASSERT_EQ(DirectoryWatchStatus().mode, WatchMode::Events);
  struct Case {
    const char* what;
    bool removed;  // else left to go stale
    double atLeast;
    double atMost;
  };
  for (const Case& c : {Case{"removed after 0.3 s", true, 0.25, 2.0}, Case{"stale", false, 2.9, 4.0}}) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("PLAYER.DAX", "");
    calls = 0;
    const double waited = c.removed ? LockWhileAnotherHoldsFor300ms("PLAYER.DAX") : [&] {
      auto start = Clock::now();
      LockFile(Dos("PLAYER.DAT"));
      return SecondsSince(start);
    }();
    EXPECT_GT(waited, c.atLeast);
    EXPECT_LT(waited, c.atMost);
    EXPECT_LE(calls, 12);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"});
    EXPECT_TRUE(UnlockFile(Dos("PLAYER.DAT")));
    EXPECT_TRUE(dir.Entries().empty());
  }
  WatchDirectoryOf("");
}

// A signal that ends the program ends a wait for a lock another program
// keeps, as it ends a key wait: held off until the wait sleeps, then thrown
// as TerminationRequested, and the other program's lock stays. Run in a
// child, where the signal's state cannot reach the other tests.
TEST_F(Locks, ASignalEndsAWaitForALockAnotherProgramKeeps) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    dir.WriteFile("PLAYER.DAX", "");
    EXPECT_EXIT(
        {
          WatchDirectoryOf(watched ? Dos("PLAYER.DAT") : "");
          CatchEndingSignals();
          HoldSignals({});
          // Renewed for as long as the wait could last, so it never goes stale.
          std::thread other([&] {
            for (int i = 0; i < 100; ++i) {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              std::filesystem::last_write_time(dir.File("PLAYER.DAX"), std::filesystem::file_time_type::clock::now());
            }
          });
          other.detach();
          kill(getpid(), SIGTERM);
          try {
            LockFile(Dos("PLAYER.DAT"));
          } catch (const TerminationRequested& stop) {
            _exit(dir.Entries() == std::vector<std::string>{"PLAYER.DAX"} ? 128 + stop.signal : 1);
          }
          _exit(2);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"});
    std::filesystem::remove(dir.File("PLAYER.DAX"));
  }
}

// Another program creating the lock in its own letter case in the moment
// between our test and our create: ours goes and we wait for theirs.
TEST_F(Locks, BacksOffWhenALockInAnotherCaseAppearsBesideOurs) {
  static TempGameDir* racing = nullptr;
  static int creates = 0;
  racing = &dir;
  creates = 0;
  ScopedHostCalls restore;
  static auto realOpen = Host().open;
  realOpen = Host().open;
  Host().open = [](const char* path, int flags, mode_t mode) {
    if ((flags & O_EXCL) != 0 && creates++ == 0) racing->WriteFile("player.dax", "");
    return realOpen(path, flags, mode);
  };
  EXPECT_GT(LockWhileAnotherHoldsFor300ms("player.dax"), 0.25);
  EXPECT_EQ(creates, 2);
  // Ours went as soon as theirs was seen, and came back once theirs went.
  EXPECT_EQ(seenByTheOther, std::vector<std::string>{"player.dax"});
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"});
  UnlockFile(Dos("PLAYER.DAT"));
}

TEST_F(Locks, UnlockRemovesOnlyTheLockThisProcessCreated) {
  LockFile(Dos("PLAYER.DAT"));
  UnlockFile(Dos("PLAYER.DAT"));
  // Another program takes the file now; our late unlock must leave it be.
  dir.WriteFile("player.dax", "");
  UnlockFile(Dos("PLAYER.DAT"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"player.dax"});
}

TEST_F(Locks, GuardRemovesTheLockWhenAnErrorLeavesTheAccess) {
  EXPECT_THROW(
      {
        LockGuard lock(Dos("PLAYER.DAT"));
        EXPECT_TRUE(dir.Exists("PLAYER.DAX"));
        throw DosError(dos::kReadError, "read", "PLAYER.DAT");
      },
      DosError);
  EXPECT_TRUE(dir.Entries().empty());

  {
    LockGuard lock(Dos("PLAYER.DAT"));
    lock.Release();
    EXPECT_TRUE(dir.Entries().empty());
    dir.WriteFile("PLAYER.DAX", "");  // another program's, after our release
  }
  EXPECT_TRUE(dir.Exists("PLAYER.DAX"));
}

TEST_F(Locks, ImpossibleLocksAreErrorsNotEndlessWaits) {
  std::filesystem::create_directory(dir.File("PLAYER.DAX"));
  struct Case {
    std::string data;
    int code;
  };
  const std::vector<Case> cases = {
      {Dos("MISSING\\PLAYER.DAT"), dos::kPathNotFound},
      {Dos("PLAYER.DAT"), dos::kAccessDenied},  // a directory where the lock goes
  };
  for (const auto& c : cases) {
    try {
      LockFile(c.data);
      ADD_FAILURE() << c.data << " was locked";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.data;
    }
  }
}

// Another program that holds its lock 20 ms at a time and takes it again
// the moment it lets go (a new lock put in place of the old in one step),
// for longer than the stale wait, then with gaps of 2 ms: each of its locks
// is a new one, so LockFile waits on, and gets the file in a gap, without
// ever deleting a lock of the other's. A read-only look (check's) waits the
// same and never reads past such a lock as a stale one.
TEST_F(Locks, ALockTakenAgainAndAgainIsWaitedForAndNeverDeleted) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "a read-only look" : "an access");
    std::optional<ReadOnlyLocking> look;
    if (readOnly) look.emplace();
    WaitOutALockTakenAgainAndAgain();
    if (look) {
      EXPECT_TRUE(look->StaleLocksReadPast().empty()) << "a live lock was read past as stale";
    }
  }
}

void Locks::WaitOutALockTakenAgainAndAgain() {
  const std::string theirs = dir.File("PLAYER.DAX").string();
  const std::string next = theirs + ".next";
  std::atomic<bool> stop{false};
  std::atomic<int> deleted{0};
  auto start = Clock::now();
  // The inode of the other's lock of the moment: another file in its place
  // means its lock was deleted.
  ino_t mine = 0;
  auto inode = [&] {
    struct stat st {};
    return ::stat(theirs.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  auto take = [&] {
    int fd = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) ::close(fd);
    mine = inode();
    return fd >= 0;
  };
  ASSERT_TRUE(take());
  std::thread other([&] {
    bool held = true;
    while (!stop) {
      if (!held) {
        held = take();  // fails while the lock is ours
        std::this_thread::sleep_for(std::chrono::milliseconds(held ? 20 : 1));
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (inode() != mine) ++deleted;
      if (SecondsSince(start) < 3.5) {
        ::close(::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
        ::rename(next.c_str(), theirs.c_str());
        mine = inode();
      } else {
        ::unlink(theirs.c_str());
        held = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  });
  LockFile(Dos("PLAYER.DAT"));
  double waited = SecondsSince(start);
  stop = true;
  other.join();
  EXPECT_EQ(deleted, 0) << "a live lock was taken for stale";
  EXPECT_GT(waited, 3.4);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAX"}) << "ours";
  UnlockFile(Dos("PLAYER.DAT"));
  EXPECT_TRUE(dir.Entries().empty());
}

// The lock is ours the moment it exists: when closing it or looking beside
// it for a lock in another case fails, it is removed again before the
// error is raised.
TEST_F(Locks, AFailureRightAfterTheLockIsCreatedLeavesNoLock) {
  static int newLock = -1;
  static int listings = 0;
  struct Case {
    const char* what;
    void (*inject)(HostCalls&);
  };
  const std::vector<Case> cases = {
      {"close of the new lock",
       [](HostCalls& h) {
         h.open = [](const char* p, int f, mode_t m) {
           int fd = ::open(p, f, m);
           if ((f & O_EXCL) != 0) newLock = fd;
           return fd;
         };
         h.close = [](int fd) {
           ::close(fd);
           if (fd != newLock) return 0;
           errno = EIO;
           return -1;
         };
       }},
      {"look for other cases",
       [](HostCalls& h) {
         static auto realList = h.listDirectory;
         realList = h.listDirectory;
         h.listDirectory = [](const char* p, std::vector<std::string>& names) {
           if (++listings == 2) return errno = EIO, -1;
           return realList(p, names);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newLock = -1;
    listings = 0;
    {
      ScopedHostCalls restore;
      c.inject(Host());
      EXPECT_THROW(LockGuard lock(Dos("PLAYER.DAT")), DosError);
    }
    EXPECT_TRUE(dir.Entries().empty());
    // Nothing of ours is left to unlock: another program's lock stays.
    dir.WriteFile("PLAYER.DAX", "");
    UnlockFile(Dos("PLAYER.DAT"));
    EXPECT_TRUE(dir.Exists("PLAYER.DAX"));
    std::filesystem::remove(dir.File("PLAYER.DAX"));
  }
}

// Two programs updating one counter file under the lock: every update of
// both must survive.
TEST_F(Locks, TwoProcessesContendingLoseNoUpdate) {
  constexpr int kRounds = 150;
  const std::string counter = Dos("COUNTER.TXT");
  DosPutWholeFile(counter, "0", true);
  auto child = [&] {
    try {
      for (int i = 0; i < kRounds; ++i) {
        LockFile(counter);
        int value = std::stoi(InputFile(counter).Read(32));
        DosPutWholeFile(counter, std::to_string(value + 1), true);
        UnlockFile(counter);
      }
      _exit(0);
    } catch (...) {
      _exit(1);
    }
  };
  pid_t first = fork();
  if (first == 0) child();
  pid_t second = fork();
  if (second == 0) child();
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(InputFile(counter).Read(32), std::to_string(2 * kRounds));
  EXPECT_FALSE(dir.Exists("COUNTER.TXX"));
}

}  // namespace
}  // namespace korvax
