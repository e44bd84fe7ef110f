/*
 * Runs the game's file helpers on files in a temporary directory and checks what they return,
 * which error they raise and what they leave on disk. Tests that need only the directory use the
 * plain fixture. Those about locking use one that puts its own open and close in place of the
 * host's, so that it can note whether the lock was on disk at each call. The notes sit in
 * variables outside the fixture, because the replacement functions capture nothing, and they must
 * be cleared before each case that compares them. Many tests end by comparing the whole directory
 * listing, so a leftover lock or half-written file fails them too.
 */
#include "playerdb/game_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "dosfs/directory_watch.h"
#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "support/game_dir.h"
#include "terminal/headless_console.h"

namespace korvax {
namespace {

using testing::TempGameDir;

// A session without a change store: the door's writes go straight to disk.
Session& Plain() {
  // Built once, at the first call, and shared by every test that asks for it. The console comes
  // first because the session is constructed from it.
  static HeadlessConsole console;
  static Session session(console);
  return session;
}

struct FileHelpers : ::testing::Test {
  TempGameDir dir;
  // Joins with a backslash, so the helpers get a host directory followed by a DOS separator and
  // must resolve the mix themselves.
  std::string Dos(const std::string& name) const { return dir.Path().string() + "\\" + name; }
};

TEST_F(FileHelpers, FileExistsFindsFilesAndDirectoriesInAnyCase) {
  dir.WriteFile("marrage.dat", "3\r\n");
  std::filesystem::create_directory(dir.File("PLAYER.DAT"));
  EXPECT_TRUE(FileExists(Dos("MARRAGE.DAT")));
  EXPECT_TRUE(FileExists(Dos("PLAYER.DAT")));
  EXPECT_FALSE(FileExists(Dos("MARBARD.DAT")));
  // A directory that is missing counts as "no such file", not as an error.
  EXPECT_FALSE(FileExists(Dos("NODIR\\MARBARD.DAT")));
}

// The three outcomes stay apart: a second deletion of the same name is Missing, while a name that
// is there but cannot go is Failed. Neither one throws.
TEST_F(FileHelpers, DeleteFileIfPresentCodes) {
  dir.WriteFile("INFO.3", "x");
  std::filesystem::create_directory(dir.File("DO3.BAT"));
  EXPECT_EQ(DeleteFileIfPresent(Plain(), Dos("INFO.3")), Deletion::Deleted);
  EXPECT_FALSE(dir.Exists("INFO.3"));
  EXPECT_EQ(DeleteFileIfPresent(Plain(), Dos("INFO.3")), Deletion::Missing);
  EXPECT_EQ(DeleteFileIfPresent(Plain(), Dos("DO3.BAT")), Deletion::Failed) << "a directory cannot be deleted as a file";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DO3.BAT"});
}

// The last argument chooses between adding to the file (false) and replacing what it holds (true).
// An empty line still writes its CR LF, so the replaced file holds two bytes rather than none.
TEST_F(FileHelpers, AppendTextLineCreatesAppendsAndTruncates) {
  AppendTextLine("c:\\lord\\", Dos("Korvax.CFG"), false);
  AppendTextLine("second", Dos("Korvax.CFG"), false);
  EXPECT_EQ(dir.ReadFile("Korvax.CFG"), "c:\\lord\\\r\nsecond\r\n");
  AppendTextLine("", Dos("Korvax.CFG"), true);
  EXPECT_EQ(dir.ReadFile("Korvax.CFG"), "\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Korvax.CFG"});
  EXPECT_THROW(AppendTextLine("x", Dos("NODIR\\Korvax.CFG"), true), DosError);
}

// Two files whose names differ only in case are two files: each spelling
// reads and appends to its own, and a spelling of neither reads the same one
// it appends to, whether the directory is watched (its listing kept from the
// host's reports) or looked at afresh.
TEST_F(FileHelpers, TwoSpellingsOfOneNameAreTwoFilesEachReadAndAppendedByItsOwn) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    WatchDirectoryOf(watched ? Dos("PLAYER.DAT") : "");
    for (const char* name : {"mail0.dat", "MAIL0.DAT", "Mail0.Dat"}) {
      SCOPED_TRACE(name);
      // Both files are written afresh for each spelling, since the round before left a notice in
      // one of them.
      dir.WriteFile("MAIL0.DAT", "upper\r\n");
      dir.WriteFile("mail0.dat", "lower\r\n");
      const std::string read = ReadWholeFile(Dos(name));
      AppendLines(Plain(), Dos(name), {"notice"});
      // The text read tells which file the name led to, and the append must land in that same one.
      // For "Mail0.Dat" either file will do, as long as both operations agree.
      const std::string& appendedTo = read == "upper\r\n" ? "MAIL0.DAT" : "mail0.dat";
      EXPECT_EQ(dir.ReadFile(appendedTo), read + "notice\r\n");
      EXPECT_EQ(dir.ReadFile(appendedTo == "MAIL0.DAT" ? "mail0.dat" : "MAIL0.DAT"),
                read == "upper\r\n" ? "lower\r\n" : "upper\r\n");
      // A spelling that is on disk exactly must reach its own file. Only the mixed one has no file
      // of its own.
      if (std::string_view(name) != "Mail0.Dat") {
        EXPECT_EQ(appendedTo, name);
      }
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"MAIL0.DAT", "mail0.dat"}));
    }
  }
  // The watch outlasts the test that sets it, so it is switched off for those that follow.
  WatchDirectoryOf("");
}

// Every host open of NOTE.TXT, with whether its lock was on disk right then;
// and, when failOpen is set, each of those opens is refused.
std::filesystem::path noteLock;
std::vector<bool> lockedAtOpen;
// The same note taken at each close of NOTE.TXT, just before the real close runs.
std::vector<bool> lockedAtClose;
// The descriptor of the last NOTE.TXT opened. It goes back to -1 at the close, because the host
// may give the same number to another file next.
int noteFd = -1;
bool failOpen = false;

// The locking operations, on NOTE.TXT of a directory.
struct LockedAccess {
  const char* what;
  std::function<void(const std::string& path)> run;
};

// The order matters: a test below picks the read, the create and the append by index 0, 1 and 2.
const std::vector<LockedAccess>& LockedAccesses() {
  static const std::vector<LockedAccess> accesses = {
      {"ReadFileHead", [](const std::string& path) { ReadFileHead(path, 64); }},
      {"CreateNewFile", [](const std::string& path) { CreateNewFile(Plain(), path, "7\r\n"); }},
      {"AppendLines", [](const std::string& path) { AppendLines(Plain(), path, {"one", "two"}); }},
  };
  return accesses;
}

struct LockedDoor : FileHelpers {
  ScopedHostCalls restore;
  LockedDoor() {
    // Static so that the functions below can reach them without a capture. A static is initialized
    // only once, hence the plain assignments after, which take the host's calls anew for each
    // test.
    static auto realOpen = Host().open;
    static auto realClose = Host().close;
    realOpen = Host().open;
    realClose = Host().close;
    noteLock = dir.File("NOTE.TXX");
    lockedAtOpen.clear();
    lockedAtClose.clear();
    failOpen = false;
    Host().close = [](int fd) {
      if (fd == noteFd) {
        lockedAtClose.push_back(std::filesystem::exists(noteLock));
        noteFd = -1;
      }
      return realClose(fd);
    };
    Host().open = [](const char* path, int flags, mode_t mode) {
      // The file itself or the new file that takes its name.
      if (std::string_view(path).find("NOTE.TXT") != std::string_view::npos) {
        // The lock's own name, NOTE.TXX, does not match the search, so creating the lock adds no
        // entry here.
        lockedAtOpen.push_back(std::filesystem::exists(noteLock));
        if (failOpen) {
          errno = EACCES;
          return -1;
        }
      }
      int fd = realOpen(path, flags, mode);
      if (std::string_view(path).ends_with("NOTE.TXT")) noteFd = fd;
      return fd;
    };
  }
};

TEST_F(LockedDoor, EachLockingAccessOpensTheFileOnlyUnderItsLockAndDropsIt) {
  struct Case {
    const char* before;  // nullptr: no file yet
    const LockedAccess& access;
    // How many opens of NOTE.TXT the access may make, all of them under the lock.
    std::size_t opens;
    const char* after;
  };
  const LockedAccess& read = LockedAccesses()[0];
  const LockedAccess& create = LockedAccesses()[1];
  const LockedAccess& append = LockedAccesses()[2];
  // Appending to a missing file creates it in the same open.
  const std::vector<Case> cases = {
      {"head\r\n", read, 1, "head\r\n"},
      {nullptr, create, 1, "7\r\n"},
      {nullptr, append, 1, "one\r\ntwo\r\n"},
      {"old\r\n", append, 1, "old\r\none\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.access.what) + (c.before ? " on a file" : " with no file"));
    std::filesystem::remove(dir.File("NOTE.TXT"));
    if (c.before) dir.WriteFile("NOTE.TXT", c.before);
    lockedAtOpen.clear();
    c.access.run(Dos("NOTE.TXT"));
    // Compares the count and the lock state at once: one expected open gives {true}, so a second
    // open fails as surely as one without the lock.
    EXPECT_EQ(lockedAtOpen, std::vector<bool>(c.opens, true));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"NOTE.TXT"});
    EXPECT_EQ(dir.ReadFile("NOTE.TXT"), c.after);
  }
}

TEST_F(LockedDoor, CreateNewFileLeavesAFileThatIsThereUntouchedAndUnlocked) {
  dir.WriteFile("NOTE.TXT", "3\r\n");
  EXPECT_FALSE(CreateNewFile(Plain(), Dos("NOTE.TXT"), "7\r\n"));
  EXPECT_TRUE(lockedAtOpen.empty()) << "the file was opened";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"NOTE.TXT"});
  EXPECT_EQ(dir.ReadFile("NOTE.TXT"), "3\r\n");
}

TEST_F(LockedDoor, AFailedAccessIsReportedAndLeavesNoLock) {
  failOpen = true;
  for (const LockedAccess& a : LockedAccesses()) {
    SCOPED_TRACE(a.what);
    std::filesystem::remove(dir.File("NOTE.TXT"));
    // CreateNewFile gets no file, since it returns false without an open when one is there, and
    // the refusal would never be reached.
    if (std::string_view(a.what) != "CreateNewFile") dir.WriteFile("NOTE.TXT", "old\r\n");
    lockedAtOpen.clear();
    EXPECT_THROW(a.run(Dos("NOTE.TXT")), DosError);
    // One refused open ends the access: it is not tried again, and the lock was held when it was
    // made.
    EXPECT_EQ(lockedAtOpen, std::vector<bool>{true});
    EXPECT_FALSE(dir.Exists("NOTE.TXX"));
    if (dir.Exists("NOTE.TXT")) {
      EXPECT_EQ(dir.ReadFile("NOTE.TXT"), "old\r\n");
    }
  }
}

}  // namespace
}  // namespace korvax

namespace korvax {
namespace {

TEST_F(LockedDoor, AReadDropsTheLockBeforeItClosesTheFileAndMayReadAllOfIt) {
  // 603 bytes, so a head of 512 stops inside the spaces and only the whole read reaches the "2".
  const std::string npc = std::string(600, ' ') + "2\r\n";
  dir.WriteFile("NOTE.TXT", npc);
  EXPECT_EQ(ReadFileHead(Dos("NOTE.TXT"), 512), npc.substr(0, 512));
  EXPECT_EQ(ReadWholeFile(Dos("NOTE.TXT")), npc);
  const std::string big(10000, 'x');
  dir.WriteFile("NOTE.TXT", big);
  EXPECT_EQ(ReadWholeFile(Dos("NOTE.TXT")), big);
  EXPECT_EQ(lockedAtOpen, std::vector<bool>(3, true));
  // Three reads, three closes, and the lock already gone at each, so other programs wait no longer
  // than the read itself takes.
  EXPECT_EQ(lockedAtClose, std::vector<bool>(3, false));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"NOTE.TXT"});
}

// A test or listing that fails says nothing about the file: the notice is
// not written and what the file held stays, where taking the failure for
// "missing" once created it anew, empty.
TEST_F(FileHelpers, ANoticeWhoseFileCannotBeLookedAtIsAnErrorAndLosesNothing) {
  static std::string failingTest;
  static std::string failingListing;
  static HostCalls real;
  ScopedHostCalls restore;
  real = Host();
  Host().lstat = [](const char* p, struct stat* st) {
    // The comma sets errno first and then returns -1, as a failing host call does.
    if (std::string_view(p).ends_with(failingTest)) return errno = EIO, -1;
    return real.lstat(p, st);
  };
  Host().listDirectory = [](const char* p, std::vector<std::string>& names) {
    if (std::string_view(p).ends_with(failingListing)) return errno = EACCES, -1;
    return real.listDirectory(p, names);
  };
  dir.WriteFile("mail3.dat", "old mail\r\n");
  dir.WriteFile("LOGNOW.TXT", "old news\r\n");
  struct Case {
    std::string program;  // the name the program gives
    std::string test;     // the test of this path fails
    std::string listing;  // the listing of this directory fails
    std::string onDisk;
    int code;
  };
  // Stands for "nothing fails". An empty string would not do, as every path ends with it and every
  // call would be refused.
  const std::string none = "\x01";
  // The first name is on disk as given, so its own test is what fails. The second is on disk only
  // in lower case, so finding it takes the directory listing, and that fails instead. Each host
  // error must arrive as its own DOS code: EIO as a read error, EACCES as access denied.
  const std::vector<Case> cases = {
      {"LOGNOW.TXT", "LOGNOW.TXT", none, "LOGNOW.TXT", dos::kReadError},
      {"MAIL3.DAT", none, dir.Path().filename().string(), "mail3.dat", dos::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    failingTest = c.test;
    failingListing = c.listing;
    try {
      AppendLines(Plain(), Dos(c.program), {"new"});
      ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
    // The failures are switched off before the check of what is on disk and before the next case.
    failingTest = failingListing = none;
    EXPECT_EQ(dir.ReadFile(c.onDisk), c.onDisk == "LOGNOW.TXT" ? "old news\r\n" : "old mail\r\n");
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "mail3.dat"}));
}

TEST_F(FileHelpers, AConfigurationThatCannotBeReplacedStaysAsItWas) {
  dir.WriteFile("Korvax.CFG", "c:\\lord\\\r\n");
  ScopedHostCalls restore;
  // Every host write fails as on a full disk. The old text can survive a replacement only if it is
  // not cut off before the new text is written.
  Host().write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; };
  EXPECT_THROW(AppendTextLine("d:\\lord\\", Dos("Korvax.CFG"), true), DosError);
  EXPECT_EQ(dir.ReadFile("Korvax.CFG"), "c:\\lord\\\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Korvax.CFG"});
}

}  // namespace
}  // namespace korvax
