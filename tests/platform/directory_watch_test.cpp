#include "platform/directory_watch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dos_files.h"
#include "platform/host_calls.h"
#include "platform/host_paths.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::TempGameDir;

struct Watched : ::testing::Test {
  TempGameDir dir;
  ScopedHostCalls restore;
  void SetUp() override { WatchDirectoryOf(Dos("PLAYER.DAT")); }
  void TearDown() override { WatchDirectoryOf(""); }
  std::string Dos(const std::string& name) const { return dir.Path().string() + "\\" + name; }
  std::string OnHost(const std::string& name) const { return dir.File(name).string(); }
};

std::vector<std::string> Described(const std::vector<NameEvent>& events) {
  std::vector<std::string> words;
  for (const NameEvent& e : events) {
    const char* what[] = {"created", "removed", "written", "closed", "opened", "looked", "lost", "unwatched"};
    words.push_back(std::string(what[static_cast<int>(e.what)]) + " " + e.name);
  }
  return words;
}

// What a takeover of a lock looks like to the watch: a program that looks
// for the lock opens it to read and closes it; one that creates over ours
// opens it, cuts it short (a write) and closes it after writing.
TEST_F(Watched, ReportsEachChangeAndOpenOfANameInAnyCase) {
  ASSERT_EQ(DirectoryWatchStatus().mode, WatchMode::Events);
  NameWatch watch(dir.Path().string(), "PLAYER.DAX");
  dir.WriteFile("PLAYER.DAT", "not watched");
  ASSERT_TRUE(HostCreateExclusive(OnHost("PLAYER.DAX")));
  ::close(::open(OnHost("PLAYER.DAX").c_str(), O_RDONLY));
  ::close(::open(OnHost("PLAYER.DAX").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666));
  std::filesystem::rename(OnHost("PLAYER.DAX"), OnHost("player.dax"));
  std::filesystem::remove(OnHost("player.dax"));
  SyncWatch();
  EXPECT_EQ(Described(watch.Events()),
            (std::vector<std::string>{"created PLAYER.DAX", "opened PLAYER.DAX", "looked PLAYER.DAX",
                                      "opened PLAYER.DAX", "looked PLAYER.DAX", "opened PLAYER.DAX",
                                      "written PLAYER.DAX", "closed PLAYER.DAX", "removed PLAYER.DAX",
                                      "created player.dax", "removed player.dax"}));
}

int listings = 0;
HostCalls real;

// Whether a file is there is answered from the listing the reports keep:
// the directory is listed once, whatever another program creates and
// removes since. Reports that ran over the host's queue leave the listing
// unknown: it is read again, and a name watched hears that it may have
// missed something.
TEST_F(Watched, KeepsTheListingFromTheReportsAndReadsItAgainWhenSomeWereLost) {
  static bool overflow = false;
  real = Host();
  Host().listDirectory = [](const char* p, std::vector<std::string>& names) {
    ++listings;
    return real.listDirectory(p, names);
  };
  Host().read = [](int fd, void* into, std::size_t n) -> ssize_t {
    if (!overflow || fd != WatchDescriptor()) return real.read(fd, into, n);
    overflow = false;
    inotify_event e{};
    e.wd = -1;
    e.mask = IN_Q_OVERFLOW;
    std::memcpy(into, &e, sizeof e);
    return sizeof e;
  };
  listings = 0;
  NameWatch watch(dir.Path().string(), "LOGNOW.TXX");
  EXPECT_FALSE(DosFileExists(Dos("MARRAGE.DAT")));
  for (const char* name : {"marrage.dat", "MARBARD.DAT"}) dir.WriteFile(name, "4\r\n");
  EXPECT_TRUE(DosFileExists(Dos("MARRAGE.DAT")));
  EXPECT_EQ(HostPath(Dos("MARRAGE.DAT")), OnHost("marrage.dat"));
  std::filesystem::remove(OnHost("MARBARD.DAT"));
  EXPECT_FALSE(DosFileExists(Dos("MARBARD.DAT")));
  EXPECT_EQ(listings, 1);

  overflow = true;
  std::filesystem::remove(OnHost("marrage.dat"));
  EXPECT_FALSE(DosFileExists(Dos("MARRAGE.DAT")));
  EXPECT_EQ(listings, 2);
  EXPECT_EQ(Described(watch.Events()), std::vector<std::string>{"lost "});
}

// Where the host cannot report every change, there is no watch: locks are
// kept by the lock files alone, as without one, the screen looks at the
// player file every 2 seconds, and the check says so.
TEST_F(Watched, WithoutReportsLocksAndWaitsGoOnAsBefore) {
  // The file system the host names, or 0 for the real one; and whether
  // there is room for another watch.
  static long fileSystem = 0;
  static bool room = true;
  struct Case {
    const char* what;
    long fileSystem;
    bool room;
    const char* words;
  };
  const Case cases[] = {
      {"a network share", 0x6969, true, "kept by the lock files alone (network file system (nfs))"},
      {"a CIFS share", static_cast<long>(0xFF534D42), true, "kept by the lock files alone (network file system (cifs))"},
      {"no room for a watch", 0, false, "kept by the lock files alone (no inotify watch: the host's limit is reached)"},
  };
  real = Host();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchDirectoryOf("");
    ScopedHostCalls faulty;
    fileSystem = c.fileSystem;
    room = c.room;
    Host().statfs = [](const char* p, struct statfs* st) {
      int r = real.statfs(p, st);
      if (fileSystem != 0) st->f_type = fileSystem;
      return r;
    };
    Host().inotifyAddWatch = [](int fd, const char* p, std::uint32_t mask) {
      return room ? real.inotifyAddWatch(fd, p, mask) : (errno = ENOSPC, -1);
    };
    WatchDirectoryOf(Dos("PLAYER.DAT"));
    EXPECT_EQ(DirectoryWatchStatus().mode, WatchMode::Looking);
    EXPECT_EQ(GameDirectoryLockWatch().words, c.words);
    EXPECT_FALSE(GameDirectoryLockWatch().reported);
    EXPECT_EQ(FollowWait().wakeDescriptor, -1);
    EXPECT_EQ(FollowWait().milliseconds, 2000);
    LockGuard lock(Dos("PLAYER.DAT"));
    EXPECT_TRUE(dir.Exists("PLAYER.DAX"));
    EXPECT_TRUE(lock.StillHeld());
    EXPECT_TRUE(lock.Release());
    EXPECT_FALSE(dir.Exists("PLAYER.DAX"));
  }
}

// A host that takes the watch but reports nothing (a file system that
// knows nothing of inotify): our own lock's creation goes unreported, the
// watch is given up, and the lock is kept by the lock file alone, at once.
TEST_F(Watched, AWatchThatReportsNothingIsGivenUp) {
  real = Host();
  Host().read = [](int fd, void* into, std::size_t n) -> ssize_t {
    if (fd == WatchDescriptor()) return errno = EAGAIN, -1;
    return real.read(fd, into, n);
  };
  ASSERT_EQ(DirectoryWatchStatus().mode, WatchMode::Events);
  LockGuard lock(Dos("PLAYER.DAT"));
  EXPECT_TRUE(lock.StillHeld());
  EXPECT_TRUE(lock.Release());
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_EQ(DirectoryWatchStatus().mode, WatchMode::Looking);
  EXPECT_EQ(DirectoryWatchStatus().detail, "inotify did not report a change made there");
}

}  // namespace
}  // namespace korvax
