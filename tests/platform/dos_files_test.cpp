/*
 * Checks how DOS paths and file operations are carried over to the host's file system. Path tests
 * build real directories and compare what HostPath finds; the others read, append to and save
 * files through such paths. Errors are provoked by paths that do not exist and by replacing
 * entries in the table of host calls, and they must arrive as a DosError with the right DOS code.
 * Every replacement sits under a ScopedHostCalls, which puts the real calls back before the files
 * are inspected.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <functional>

#include "session/text.h"
#include "platform/dos_error.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// Each test gets a new fixture and so an empty directory. Root is a host path with forward
// slashes, to which the tests add parts with backslashes, so the functions see both separators in
// one path.
struct DosFiles : ::testing::Test {
  TempGameDir dir;
  std::string Root() const { return dir.Path().string(); }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(dir.File(name)); }
};

TEST_F(DosFiles, ComponentsMatchWithoutRegardToCaseAndExactSpellingWins) {
  MakeDir("srv/bbs/lord");
  dir.WriteFile("srv/bbs/lord/player.dat", "");
  // Two names that differ only in case can exist side by side only on a file system that tells
  // case apart; on another one the second write would replace the first.
  dir.WriteFile("srv/bbs/lord/TIME.DAT", "");
  dir.WriteFile("srv/bbs/lord/time.dat", "");
  struct Case {
    std::string dos;
    std::string host;
  };
  // A component that is not found ends the search: with no srv/NEW on the disk, both NEW and
  // LOGNOW.TXT stay as given, while SRV before them still becomes srv.
  const std::vector<Case> cases = {
      {"\\SRV\\BBS\\LORD\\PLAYER.DAT", "/srv/bbs/lord/player.dat"},
      {"/SRV/bbs/Lord\\player.DAT", "/srv/bbs/lord/player.dat"},
      {"\\srv\\bbs\\lord\\time.dat", "/srv/bbs/lord/time.dat"},
      {"\\SRV\\BBS\\LORD\\TIME.DAT", "/srv/bbs/lord/TIME.DAT"},
      // Several spellings and none exact: always the same one.
      {"\\SRV\\BBS\\LORD\\Time.Dat", "/srv/bbs/lord/TIME.DAT"},
      // New names keep the program's spelling below the directory found.
      {"\\SRV\\BBS\\LORD\\MAIL3.DAT", "/srv/bbs/lord/MAIL3.DAT"},
      {"\\SRV\\NEW\\LOGNOW.TXT", "/srv/NEW/LOGNOW.TXT"},
      // Code page letters are UTF-8 on the host.
      {"\\SRV\\Caf\x82\\LOGNOW.TXT", "/srv/Caf\xC3\xA9/LOGNOW.TXT"},
      {"\\SRV\\BBS\\", "/srv/bbs/"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(Root() + c.dos), Root() + c.host) << c.dos;
  // With the root in capitals too, the directories above the temporary one go through the same
  // search, not just those made here.
  EXPECT_EQ(HostPath(UpperCase(Root()) + "\\SRV\\BBS\\LORD\\PLAYER.DAT"), Root() + "/srv/bbs/lord/player.dat");
}

TEST_F(DosFiles, RelativePathsMapBelowTheCurrentDirectory) {
  MakeDir("lord");
  dir.WriteFile("lord/player.dat", "");
  dir.WriteFile("korvax.cfg", "");
  // The current directory belongs to the whole process. The results are kept in strings and the
  // old directory is set again before anything is checked.
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::string player = HostPath("LORD\\PLAYER.DAT");
  std::string config = HostPath("Korvax.CFG");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(player, "lord/player.dat");
  EXPECT_EQ(config, "korvax.cfg");
}

TEST_F(DosFiles, NewFilesKeepTheProgramsSpelling) {
  MakeDir("lord");
  EXPECT_TRUE(DosPutWholeFile(Root() + "\\LORD\\MAIL3.DAT", "hello", false));
  // Appending nothing still creates the file and so settles its spelling; the next append, under
  // logNOW.txt, must land in this same file.
  DosAppend(Root() + "\\LORD\\LOGNOW.TXT", "");
  DosAppend(Root() + "\\LORD\\logNOW.txt", "news\r\n");
  EXPECT_EQ(dir.ReadFile("lord/MAIL3.DAT"), "hello");
  EXPECT_EQ(dir.ReadFile("lord/LOGNOW.TXT"), "news\r\n");
  EXPECT_EQ(InputFile(Root() + "\\LORD\\MAIL3.DAT").Read(3), "hel");
  // Asking for more than there is gives the 5 bytes left and raises no error.
  EXPECT_EQ(InputFile(Root() + "\\LORD\\MAIL3.DAT").Read(100), "hello");
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("lord"))) entries.push_back(e.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"LOGNOW.TXT", "MAIL3.DAT"}));
}

TEST_F(DosFiles, MissingFileIs2AndMissingDirectoryIs3) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> operation;
  };
  // Both operations only construct the object, so the error has to come from opening and not from
  // a later read.
  const std::vector<Case> cases = {
      {"read", [](const std::string& p) { InputFile file(p); }},
      {"records", [](const std::string& p) { RecordFile file(p, kPlayerRecordSize); }},
  };
  struct Missing {
    std::string path;
    int code;
    std::string report;  // what the sysop reads on standard error
  };
  const std::vector<Missing> missing = {
      {Root() + "\\NONE.DAT", dos::kFileNotFound, "I/O error 2 (file not found) trying to open "},
      {Root() + "\\NODIR\\NONE.DAT", dos::kPathNotFound, "I/O error 3 (path not found) trying to open "},
  };
  for (const auto& c : cases) {
    for (const auto& m : missing) {
      try {
        c.operation(m.path);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure and goes on, so the
        // remaining cases still run.
        ADD_FAILURE() << c.what << " " << m.path;
      } catch (const DosError& e) {
        EXPECT_EQ(e.Code(), m.code) << c.what << " " << m.path;
        EXPECT_EQ(e.HostPath(), HostPath(m.path)) << c.what;
        // The message ends with the host's path, not the DOS path that was passed in.
        EXPECT_EQ(std::string(e.what()), m.report + HostPath(m.path)) << c.what;
      }
    }
  }
  // Appending creates a missing file, but not a missing directory.
  for (const auto& write : std::vector<std::function<void(const std::string&)>>{
           [](const std::string& p) { DosAppend(p, "x"); },
           [](const std::string& p) { DosPutWholeFile(p, "x", true); }}) {
    try {
      write(Root() + "\\NODIR\\NEW.DAT");
      ADD_FAILURE() << "written into a missing directory";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), dos::kPathNotFound);
    }
  }
  // The failed appends must not have created NODIR on the way.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(DosFiles, CaseVariantsAreTheFilesOfThatNameInAnyCase) {
  dir.WriteFile("player.dax", "");
  dir.WriteFile("PLAYER.DAX", "");
  dir.WriteFile("PLAYER.DAT", "");
  // A directory whose name matches in any case must not be listed: the result holds the two files
  // alone.
  MakeDir("Player.Dax");
  EXPECT_EQ(HostCaseVariants(Root() + "\\Player.dax"),
            (std::vector<std::string>{Root() + "/PLAYER.DAX", Root() + "/player.dax"}));
  EXPECT_TRUE(HostCaseVariants(Root() + "\\NODIR\\PLAYER.DAX").empty());
}

// Host calls that fail as a full disk, a bad sector or a locked-down file
// would make them fail, for the record operations to report.
ssize_t WriteNoSpace(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
// A count of 0 sets no errno, so the caller has to treat the missing bytes themselves as the
// failure.
ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }
// Returns one byte less than was asked for, 235 for a record of 236. A request for a single byte
// passes unchanged, because a count of 0 would mean the end of the file.
ssize_t ReadShort(int fd, void* buf, std::size_t count) { return ::read(fd, buf, count > 1 ? count - 1 : count); }
ssize_t ReadFails(int, void*, std::size_t) {
  errno = EIO;
  return -1;
}
// Refuses PLAYER.DAT itself but not its lock.
int OpenDenied(const char* path, int flags, mode_t mode) {
  if (std::string_view(path).ends_with(".DAT")) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

TEST_F(DosFiles, InjectedHostFailuresRaiseTheirDosErrorAndLeaveTheRecord) {
  struct Case {
    const char* what;
    void (*inject)(HostCalls&);
    bool save;  // else a load
    int code;
  };
  const std::vector<Case> cases = {
      {"disk full", [](HostCalls& h) { h.write = WriteNoSpace; }, true, dos::kWriteError},
      {"nothing written", [](HostCalls& h) { h.write = WriteNothing; }, true, dos::kWriteError},
      {"short read", [](HostCalls& h) { h.read = ReadShort; }, false, dos::kReadError},
      {"read error", [](HostCalls& h) { h.read = ReadFails; }, false, dos::kReadError},
      {"open denied on save", [](HostCalls& h) { h.open = OpenDenied; }, true, dos::kAccessDenied},
      {"open denied on load", [](HostCalls& h) { h.open = OpenDenied; }, false, dos::kAccessDenied},
  };
  for (const auto& c : cases) {
    TempGameDir d;
    TestSession t(d);
    d.WritePlayers({MakePlayer("Keep")});
    LoadCurrentPlayer(t.session);
    // Changed in memory only. A failed save must not bring "Lost" to the disk, and a failed load
    // must not replace it in the buffer.
    t.session.CurrentPlayer.SetText(field::Nickname, "Lost");
    try {
      // Installed only now, after the player file was written and loaded with the real calls.
      // Leaving the block restores them, also when the error passes through, so the checks below
      // read the file normally.
      ScopedHostCalls restore;
      c.inject(Host());
      c.save ? SaveCurrentPlayer(t.session) : LoadCurrentPlayer(t.session);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what;
      EXPECT_EQ(e.HostPath(), d.Path().string() + "/PLAYER.DAT") << c.what;
    }
    EXPECT_EQ(d.ReadPlayers(), std::vector<PlayerRecord>{MakePlayer("Keep")}) << c.what;
    if (!c.save) {
      EXPECT_EQ(t.session.CurrentPlayer.Text(field::Nickname), "Lost") << c.what << ": buffer kept";
    }
    EXPECT_FALSE(d.Exists("PLAYER.DAX")) << c.what;
  }
}

}  // namespace
}  // namespace korvax
