/*
 * Checks how DOS-style paths are mapped onto a case-sensitive host and how the file operations
 * above that mapping behave, using real temporary directories. A test builds a tree, calls through
 * DOS spellings, then compares host paths, file bytes, directory entries or the DOS error code
 * raised. Failures come from replacing function pointers in the table behind Host(), which a
 * ScopedHostCalls puts back when its scope ends. The replacements are plain functions or lambdas
 * without captures, so they take their settings from globals and statics that a test must set
 * before the call under test.
 */
#include "dosfs/dos_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "dosfs/host_paths.h"
#include "dosfs/record_file.h"
#include "playerdb/record_access.h"
#include "session/text.h"
#include "support/dos_code.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

struct DosFiles : ::testing::Test {
  TempGameDir dir;
  std::string Root() const { return dir.Path().string(); }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(dir.File(name)); }
};

TEST_F(DosFiles, ComponentsMatchWithoutRegardToCaseAndExactSpellingWins) {
  MakeDir("srv/bbs/lord");
  dir.WriteFile("srv/bbs/lord/player.dat", "");
  dir.WriteFile("srv/bbs/lord/TIME.DAT", "");
  dir.WriteFile("srv/bbs/lord/time.dat", "");
  struct Case {
    std::string dos;
    std::string host;
  };
  // Each case appends a DOS path to the real root. TIME.DAT and time.dat both exist, so each exact
  // spelling must return itself, while PLAYER.DAT has one candidate and falls back to player.dat.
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
  // Here the temporary directory's own components are upper-cased as well, so the lookup has to
  // correct the case of the whole path and not just of the part below the game directory.
  EXPECT_EQ(HostPath(UpperCase(Root()) + "\\SRV\\BBS\\LORD\\PLAYER.DAT"), Root() + "/srv/bbs/lord/player.dat");
}

TEST_F(DosFiles, RelativePathsMapBelowTheCurrentDirectory) {
  MakeDir("lord");
  dir.WriteFile("lord/player.dat", "");
  dir.WriteFile("korvax.cfg", "");
  // The current directory belongs to the whole process, so both paths are resolved into strings
  // and the old directory is put back before anything is compared.
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::string player = HostPath("LORD\\PLAYER.DAT");
  std::string config = HostPath("Korvax.CFG");
  std::filesystem::current_path(cwd);
  // A relative path stays relative: the result has no root in front, only the spelling found on
  // the host.
  EXPECT_EQ(player, "lord/player.dat");
  EXPECT_EQ(config, "korvax.cfg");
}

// Directories are looked up once; when the sysop renames or makes one anew
// meanwhile, the next access finds it under its new spelling, and a file
// the game created in another case is found at once.
TEST_F(DosFiles, ADirectoryRenamedSinceItWasFoundIsLookedUpAgain) {
  MakeDir("srv/lord");
  dir.WriteFile("srv/lord/player.dat", "x");
  // Upper-casing the whole path means that no component can match by exact spelling unless it is
  // upper case on the host, so these calls depend on the lookup.
  const std::string player = UpperCase(Root()) + "\\SRV\\LORD\\PLAYER.DAT";
  const std::string lock = UpperCase(Root()) + "\\SRV\\LORD\\PLAYER.DAX";
  EXPECT_EQ(HostPath(player), Root() + "/srv/lord/player.dat");
  EXPECT_TRUE(DosFileExists(player));
  // The lookups above have already found srv/lord under its old spelling. The existence test comes
  // first after the rename, so it must recover by itself, without a HostPath call to refresh
  // anything for it.
  std::filesystem::rename(dir.File("srv/lord"), dir.File("srv/Lord"));
  EXPECT_TRUE(DosFileExists(player));
  EXPECT_EQ(HostPath(player), Root() + "/srv/Lord/player.dat");
  // Now a parent changes rather than the last directory, so every spelling remembered below it is
  // out of date too.
  std::filesystem::rename(dir.File("srv"), dir.File("Srv"));
  dir.WriteFile("Srv/Lord/PLAYER.DAX", "");
  EXPECT_EQ(HostCaseVariants(lock), std::vector<std::string>{Root() + "/Srv/Lord/PLAYER.DAX"});
  std::filesystem::rename(dir.File("Srv/Lord/player.dat"), dir.File("Srv/Lord/Player.Dat"));
  EXPECT_EQ(HostPath(player), Root() + "/Srv/Lord/Player.Dat");
  // With the whole tree gone the answer is a plain false, not an error about the missing path.
  std::filesystem::remove_all(dir.File("Srv"));
  EXPECT_FALSE(DosFileExists(player));
}

TEST_F(DosFiles, NewFilesKeepTheProgramsSpelling) {
  MakeDir("lord");
  EXPECT_TRUE(DosPutWholeFile(Root() + "\\LORD\\MAIL3.DAT", "hello", false));
  // Appending nothing still creates the file. That gives the next append, spelled logNOW.txt, an
  // existing name to find, so its text lands in LOGNOW.TXT instead of a second file.
  DosAppend(Root() + "\\LORD\\LOGNOW.TXT", "");
  DosAppend(Root() + "\\LORD\\logNOW.txt", "news\r\n");
  EXPECT_EQ(dir.ReadFile("lord/MAIL3.DAT"), "hello");
  EXPECT_EQ(dir.ReadFile("lord/LOGNOW.TXT"), "news\r\n");
  // The argument of Read is an upper limit: 3 gives the first three bytes, and 100 gives the five
  // there are, without an error at the end of the file. Each InputFile here starts at the
  // beginning.
  EXPECT_EQ(InputFile(Root() + "\\LORD\\MAIL3.DAT").Read(3), "hel");
  EXPECT_EQ(InputFile(Root() + "\\LORD\\MAIL3.DAT").Read(100), "hello");
  EXPECT_EQ(dir.Entries("lord"), (std::vector<std::string>{"LOGNOW.TXT", "MAIL3.DAT"}));
}

TEST_F(DosFiles, MissingFileIs2AndMissingDirectoryIs3) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> operation;
  };
  // Both operations do no more than construct the object, so the missing file has to be reported
  // on opening and not at a first read.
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
        ADD_FAILURE() << c.what << " " << m.path;
      } catch (const DosError& e) {
        EXPECT_EQ(e.Code(), m.code) << c.what << " " << m.path;
        EXPECT_EQ(e.HostPath(), HostPath(m.path)) << c.what;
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
  // Neither failed write may create NODIR on the way or leave a partly made file in the root.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(DosFiles, CaseVariantsAreTheFilesOfThatNameInAnyCase) {
  dir.WriteFile("player.dax", "");
  dir.WriteFile("PLAYER.DAX", "");
  dir.WriteFile("PLAYER.DAT", "");
  MakeDir("Player.Dax");
  // The comparison includes the order: PLAYER.DAX comes before player.dax, as capitals have lower
  // byte values. The directory Player.Dax matches by name but is left out, since only files count.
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
// Leaves errno alone, so the caller must treat a count of 0 as a failure by itself and cannot rely
// on errno to explain it.
ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }
ssize_t ReadShort(int fd, void* buf, std::size_t count, off_t at) {
  // Returns one byte less than asked, but leaves a request for a single byte whole, because 0
  // would mean end of file. A reader that looped would get count - 1 bytes and then the last one,
  // so the short read case expects a load to take a short count as an error.
  return ::pread(fd, buf, count > 1 ? count - 1 : count, at);
}
ssize_t ReadFails(int, void*, std::size_t, off_t) {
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
      {"short read", [](HostCalls& h) { h.pread = ReadShort; }, false, dos::kReadError},
      {"read error", [](HostCalls& h) { h.pread = ReadFails; }, false, dos::kReadError},
      {"open denied on save", [](HostCalls& h) { h.open = OpenDenied; }, true, dos::kAccessDenied},
      {"open denied on load", [](HostCalls& h) { h.open = OpenDenied; }, false, dos::kAccessDenied},
  };
  for (const auto& c : cases) {
    TempGameDir d;
    TestSession t(d);
    d.WritePlayers({MakePlayer("Keep")});
    // The good load comes before the fault is injected. The nickname is then changed in memory
    // only, so "Keep" marks what is on disk and "Lost" what is in the buffer, and the checks below
    // can tell which side was touched.
    LoadCurrentPlayer(t.session);
    t.session.CurrentPlayer.SetText(field::Nickname, "Lost");
    try {
      // Declared inside the try block so that unwinding restores the real calls before the handler
      // and the checks after it run.
      ScopedHostCalls restore;
      c.inject(Host());
      c.save ? SaveCurrentPlayer(t.session) : LoadCurrentPlayer(t.session);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what;
      EXPECT_EQ(e.HostPath(), d.Path().string() + "/PLAYER.DAT") << c.what;
    }
    EXPECT_EQ(d.ReadPlayers(), std::vector<PlayerRecord>{MakePlayer("Keep")}) << c.what;
    // A failed load must not have put anything in the buffer, neither part of the record nor a
    // cleared one, so the unsaved nickname is still there.
    if (!c.save) {
      EXPECT_EQ(t.session.CurrentPlayer.Text(field::Nickname), "Lost") << c.what << ": buffer kept";
    }
    // The lock file must go on the error path as well as after success.
    EXPECT_FALSE(d.Exists("PLAYER.DAX")) << c.what;
  }
}

}  // namespace
}  // namespace korvax

namespace korvax {
namespace {

using testing::DosCodeOf;
using testing::TempGameDir;

// Calls on one file fail with this errno (0: none fails).
std::string faultyName;
int faultErrno = 0;
// A copy of the table as it was before a test replaced anything. Replacements forward through it,
// since calling through Host() would lead back into themselves.
HostCalls realCalls;

// Matches by suffix, and an empty faultyName is a suffix of every path, so the name has to be set
// before calls are made with a nonzero faultErrno.
bool Hits(const char* path) { return faultErrno != 0 && std::string_view(path).ends_with(faultyName); }

struct FailingHost : ::testing::Test {
  TempGameDir dir;
  // Members are destroyed in reverse order, so the host calls are restored before dir is
  // destroyed.
  ScopedHostCalls restore;
  FailingHost() {
    realCalls = Host();
    faultErrno = 0;
  }
  std::string Root() const { return dir.Path().string(); }
};

TEST_F(FailingHost, OnlyNoSuchEntryMeansMissing) {
  dir.WriteFile("player.dat", "x");
  struct Case {
    int err;
    int code;  // 0: reads as missing
  };
  // ENOENT and ENOTDIR both say that there is no such entry. The other errors leave open whether
  // the file exists, so they must raise a DOS error instead of being answered with false.
  const std::vector<Case> cases = {
      {ENOENT, 0}, {ENOTDIR, 0}, {EIO, dos::kReadError}, {EACCES, dos::kAccessDenied}, {ELOOP, dos::kReadError}};
  Host().lstat = [](const char* p, struct stat* st) {
    // The comma expression sets errno first and then yields -1, the way a failing system call
    // reports.
    if (Hits(p)) return errno = faultErrno, -1;
    return realCalls.lstat(p, st);
  };
  Host().listDirectory = [](const char* p, std::vector<std::string>& names) {
    if (Hits(p)) return errno = faultErrno, -1;
    return realCalls.listDirectory(p, names);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    faultErrno = c.err;
    // The test of the entry itself, and the listing that finds its spelling.
    faultyName = "player.dat";
    // Starts as true so that a call which returns without an error has to set it to false itself.
    bool exists = true;
    EXPECT_EQ(DosCodeOf([&] { exists = DosFileExists(Root() + "\\player.dat"); }), c.code);
    if (c.code == 0) {
      EXPECT_FALSE(exists);
    }
    // The fault moves to the game directory. PLAYER.DAT does not exist in that spelling, so
    // finding player.dat needs a listing of the directory, and that is what fails now.
    faultyName = dir.Path().filename().string();
    exists = true;
    EXPECT_EQ(DosCodeOf([&] { exists = DosFileExists(Root() + "\\PLAYER.DAT"); }), c.code);
    if (c.code == 0) {
      EXPECT_FALSE(exists);
    }
    EXPECT_EQ(DosCodeOf([&] { HostCaseVariants(Root() + "\\PLAYER.DAX"); }), c.code);
  }
  faultErrno = 0;
  // Once the fault is over the same path is found again, so a failed lookup must not be remembered
  // as a missing file.
  EXPECT_TRUE(DosFileExists(Root() + "\\PLAYER.DAT"));
}

TEST_F(FailingHost, AppendingOpensOnceToCreateOrAppendAndTakesBackWhatItCouldNotFinish) {
  // Statics, because the lambdas below become plain function pointers and cannot capture locals.
  // They outlive the test body, hence the clearing before use.
  static std::vector<int> flags;
  static int writes = 0;
  flags.clear();
  Host().open = [](const char* p, int f, mode_t m) {
    flags.push_back(f);
    return realCalls.open(p, f, m);
  };
  DosAppend(Root() + "\\LOGNOW.TXT", "one\r\n");
  DosAppend(Root() + "\\LOGNOW.TXT", "two\r\n");
  EXPECT_EQ(dir.ReadFile("LOGNOW.TXT"), "one\r\ntwo\r\n");
  // Two appends make exactly two opens with the same flags, whether the file is new or not, so
  // there is no gap between a test for existence and the creation. O_NOFOLLOW refuses a link as
  // the last component, and O_NONBLOCK keeps the open from waiting on a pipe without a reader.
  EXPECT_EQ(flags, std::vector<int>(2, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));

  // Half the line goes out, then the disk is full.
  writes = 0;
  // If "three\r\n" is offered as 7 bytes, the first call puts "thr" on disk and the second fails.
  // Those 3 bytes must be cut off again to leave the two complete lines.
  Host().write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    if (++writes == 1) return realCalls.write(fd, b, n / 2);
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(DosCodeOf([&] { DosAppend(Root() + "\\LOGNOW.TXT", "three\r\n"); }), dos::kWriteError);
  EXPECT_EQ(dir.ReadFile("LOGNOW.TXT"), "one\r\ntwo\r\n");
}

// How each write call of PLAYER.DAT goes, in turn; past the script, writes
// go through.
enum class Step { Pass, Half, OneByte, Interrupted, NoSpace, Fails, Nothing };
std::vector<Step> steps;
std::size_t stepAt = 0;

ssize_t ScriptedWrite(int fd, const void* b, std::size_t n) {
  // Every call uses up one step, so a retry after Interrupted gets the next step, or Pass once the
  // script has run out.
  Step step = stepAt < steps.size() ? steps[stepAt++] : Step::Pass;
  switch (step) {
    case Step::Pass: return realCalls.write(fd, b, n);
    case Step::Half: return realCalls.write(fd, b, n / 2);
    case Step::OneByte: return realCalls.write(fd, b, 1);
    case Step::Interrupted: errno = EINTR; return -1;
    case Step::NoSpace: errno = ENOSPC; return -1;
    case Step::Fails: errno = EIO; return -1;
    case Step::Nothing: return 0;
  }
  return -1;
}

TEST_F(FailingHost, ARecordIsWrittenWholeOrPutBackAsItWas) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool whole;  // else the old bytes, and a disk write error
  };
  // The failing scripts end at the failure, so later writes go through. That is what allows the
  // old bytes to be put back over the half already written.
  const std::vector<Case> cases = {
      {"interrupted, then written", {Step::Interrupted}, true},
      {"half, then the rest", {Step::Half}, true},
      {"a byte at a time", std::vector<Step>(kPlayerRecordSize, Step::OneByte), true},
      {"half, then the disk is full", {Step::Half, Step::NoSpace}, false},
      {"half, then a disk error", {Step::Half, Step::Fails}, false},
      {"half, then nothing", {Step::Half, Step::Nothing}, false},
  };
  const std::string a(kPlayerRecordSize, 'a');
  const std::string b(kPlayerRecordSize, 'b');
  const std::array<std::uint8_t, kPlayerRecordSize> n = [] {
    std::array<std::uint8_t, kPlayerRecordSize> bytes;
    bytes.fill('n');
    return bytes;
  }();
  const std::string fresh(kPlayerRecordSize, 'n');
  struct Target {
    const char* what;
    std::string before;
    std::uint32_t record;
    std::string whole;
  };
  // An overwritten record, one added, one added over a part-record at the end.
  const std::vector<Target> targets = {
      {"record 1 of 2", a + b, 1, a + fresh},
      {"record 2 of 2", a + b, 2, a + b + fresh},
      {"record 1 of 1 and a byte", a + "\xA5", 1, a + fresh},
  };
  Host().write = ScriptedWrite;
  for (const Target& t : targets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.what) + ": " + c.what);
      dir.WriteFile("PLAYER.DAT", t.before);
      steps = c.steps;
      // The position must go back with every new script, or a case could start beyond its first
      // steps and miss the failure it is meant to meet.
      stepAt = 0;
      RecordFile file(Root() + "\\PLAYER.DAT", kPlayerRecordSize);
      EXPECT_EQ(DosCodeOf([&] { file.Write(t.record, n); }), c.whole ? 0 : dos::kWriteError);
      EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), c.whole ? t.whole : t.before);
    }
  }
}

TEST_F(FailingHost, AWholeFileAppearsWholeOrNotAtAll) {
  static std::string target;
  target = dir.File("MARRAGE.DAT").string();
  // Whenever the file is written, it is still as before: nobody sees the
  // new content in part.
  static std::string seenWhileWriting;
  Host().write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    std::ifstream in(target, std::ios::binary);
    // If the target does not exist the stream fails to open and the range is empty, so a missing
    // file is seen as "". Each write replaces what the one before it saw.
    seenWhileWriting.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return realCalls.write(fd, b, n);
  };
  // Creating faults apply without replacing and Replacing faults with it. A hard link fails if the
  // name is taken, which suits a file that must not be overwritten, while a rename takes the place
  // of the old file.
  enum Use { Always, Creating, Replacing };
  struct Case {
    const char* what;
    Use use;
    void (*inject)(HostCalls&);
  };
  const std::vector<Case> cases = {
      {"write", Always, [](HostCalls& h) { h.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }; }},
      {"fsync", Always, [](HostCalls& h) { h.fsync = [](int) { return errno = EIO, -1; }; }},
      {"close", Always, [](HostCalls& h) { h.close = [](int fd) { return realCalls.close(fd), errno = EIO, -1; }; }},
      {"link", Creating, [](HostCalls& h) { h.link = [](const char*, const char*) { return errno = EIO, -1; }; }},
      {"rename", Replacing, [](HostCalls& h) { h.rename = [](const char*, const char*) { return errno = EIO, -1; }; }},
  };
  for (const char* before : {static_cast<const char*>(nullptr), "3\r\n"}) {
    for (bool replace : {false, true}) {
      SCOPED_TRACE(std::string(before ? "over a file" : "no file") + (replace ? ", replacing" : ""));
      auto reset = [&] {
        std::filesystem::remove(dir.File("MARRAGE.DAT"));
        if (before) dir.WriteFile("MARRAGE.DAT", before);
      };
      const std::string old = before ? before : "";
      const std::vector<std::string> oldEntries = before ? std::vector<std::string>{"MARRAGE.DAT"}
                                                         : std::vector<std::string>{};
      reset();
      seenWhileWriting.clear();
      bool put = DosPutWholeFile(Root() + "\\MARRAGE.DAT", "7\r\n", replace);
      // Of the four combinations, only an existing file without permission to replace it gives
      // false.
      EXPECT_EQ(put, replace || !before);
      // This holds for the refused case too: "3\r\n" is seen rather than the cleared string, so
      // the new content is written out under another name before the existing file leads to a
      // refusal.
      EXPECT_EQ(seenWhileWriting, old);
      EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), put ? "7\r\n" : old);
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"MARRAGE.DAT"});
      for (const Case& c : cases) {
        if (c.use == (replace ? Creating : Replacing)) continue;
        SCOPED_TRACE(c.what);
        reset();
        // Built before the injection, so at the end of each case it brings back the table with the
        // observing write from above, and faults do not add up.
        ScopedHostCalls undo;
        c.inject(Host());
        EXPECT_NE(DosCodeOf([&] { DosPutWholeFile(Root() + "\\MARRAGE.DAT", "7\r\n", replace); }), 0);
        EXPECT_EQ(dir.Exists("MARRAGE.DAT") ? dir.ReadFile("MARRAGE.DAT") : "", old);
        // The temporary file has to be removed whichever step failed, leaving the directory as it
        // was before the call.
        EXPECT_EQ(dir.Entries(), oldEntries) << "nothing new is left behind";
      }
    }
  }
}

TEST_F(FailingHost, AFileThatAppearsMeanwhileIsNeverOverwrittenAndNoHardLinksStillWork) {
  static TempGameDir* game = nullptr;
  game = &dir;
  // fsync runs after the new content is written but before it takes its final name, so a file
  // created here appears in exactly that gap. An existence check at the start alone would miss it.
  Host().fsync = [](int fd) {
    game->WriteFile("MARRAGE.DAT", "3\r\n");  // the game was quicker
    return realCalls.fsync(fd);
  };
  EXPECT_FALSE(DosPutWholeFile(Root() + "\\MARRAGE.DAT", "7\r\n", false));
  EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), "3\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"MARRAGE.DAT"});

  // A file system without hard links: the file is renamed into place.
  Host() = realCalls;
  Host().link = [](const char*, const char*) { return errno = EPERM, -1; };
  std::filesystem::remove(dir.File("MARRAGE.DAT"));
  EXPECT_TRUE(DosPutWholeFile(Root() + "\\MARRAGE.DAT", "7\r\n", false));
  // The fallback for EPERM must still refuse an existing name, although rename by itself would
  // overwrite it: the second call returns false and "7\r\n" stays.
  EXPECT_FALSE(DosPutWholeFile(Root() + "\\MARRAGE.DAT", "8\r\n", false));
  EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), "7\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"MARRAGE.DAT"});
}

TEST_F(FailingHost, AUtf8DirectoryOfTheHostKeepsItsBytes) {
  const std::string cafe = "Caf\xC3\xA9";
  std::filesystem::create_directories(dir.File(cafe));
  dir.WriteFile(cafe + "/player.dat", "");
  struct Case {
    std::string dos;
    std::string host;
  };
  // The host name holds the UTF-8 bytes C3 A9. They must be found when given as they are, when
  // only the ASCII letters around them were upper-cased, and when the letter comes as the single
  // code page byte 82.
  const std::vector<Case> cases = {
      {"/" + cafe + "/PLAYER.DAT", "/" + cafe + "/player.dat"},
      {"\\CAF\xC3\xA9\\PLAYER.DAT", "/" + cafe + "/player.dat"},  // upper-cased in DOS fashion
      {"\\" + cafe + "\\LOGNOW.TXT", "/" + cafe + "/LOGNOW.TXT"},
      {"\\Caf\x82\\LOGNOW.TXT", "/" + cafe + "/LOGNOW.TXT"},  // the code page letter
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(Root() + c.dos), Root() + c.host) << c.dos;

  // Either separator is accepted, with or without one at the end. A true result needs an existing
  // directory, spelled byte for byte as on the host, with valid UTF-8 beyond ASCII in its name.
  EXPECT_TRUE(NamesHostDirectoryVerbatim(Root() + "/" + cafe + "/"));
  EXPECT_TRUE(NamesHostDirectoryVerbatim(Root() + "\\" + cafe));
  EXPECT_FALSE(NamesHostDirectoryVerbatim(Root() + "/")) << "ASCII is typed in DOS fashion";
  EXPECT_FALSE(NamesHostDirectoryVerbatim(Root() + "/CAF\xC3\xA9/")) << "not as it stands";
  EXPECT_FALSE(NamesHostDirectoryVerbatim(Root() + "/" + cafe + "/player.dat")) << "a file";
  EXPECT_FALSE(NamesHostDirectoryVerbatim(Root() + "/Caf\x82/")) << "not UTF-8";
  faultyName = cafe + "/";
  // A stat that fails with EIO does not show that the directory is absent, so the answer must be
  // an error and not false.
  faultErrno = EIO;
  Host().stat = [](const char* p, struct stat* st) {
    if (Hits(p)) return errno = faultErrno, -1;
    return realCalls.stat(p, st);
  };
  EXPECT_EQ(DosCodeOf([&] { NamesHostDirectoryVerbatim(Root() + "/" + cafe + "/"); }), dos::kReadError);
}

}  // namespace
}  // namespace korvax
