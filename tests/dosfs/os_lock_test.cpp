#include "dosfs/os_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/record_file.h"
#include "support/dos_code.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::DosCodeOf;
using testing::TempGameDir;

struct OwnFiles : ::testing::Test {
  TempGameDir dir;
  TempGameDir outside;
  std::string Dos(const std::string& name) const { return dir.Path().string() + "/" + name; }
  void Link(const std::string& name, const std::filesystem::path& to) const {
    std::filesystem::create_symlink(to, dir.File(name));
  }
};

// A link or a pipe planted under the name of a file Korvax writes leads no
// byte out of the directory and stalls nothing: each write refuses it.
TEST_F(OwnFiles, NoWriteGoesThroughALinkOrIntoAnythingButARegularFile) {
  outside.WriteFile("target", "outside\r\n");
  const std::filesystem::path target = outside.File("target");
  std::string record(236, 'r');
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::function<void()> write;
  };
  const std::vector<Case> cases = {
      {"an appended notice into a link", [&] { Link("MAIL3.DAT", target); },
       [&] { DosAppend(Dos("MAIL3.DAT"), "notice\r\n"); }},
      {"an appended notice into a pipe", [&] { ASSERT_EQ(::mkfifo(dir.File("LOGNOW.TXT").c_str(), 0600), 0); },
       [&] { DosAppend(Dos("LOGNOW.TXT"), "news\r\n"); }},
      {"a record into a link",
       [&] { Link("PLAYER.DAT", target); },
       [&] {
         RecordFile file(Dos("PLAYER.DAT"), 236);
         file.Write(0, std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
       }},
      {"a record into a pipe", [&] { ASSERT_EQ(::mkfifo(dir.File("PLAYER.DAT").c_str(), 0600), 0); },
       [&] {
         RecordFile file(Dos("PLAYER.DAT"), 236);
         file.Write(0, std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
       }},
      {"a file cut back through a link", [&] { Link("LOGNOW.TXT", target); },
       [&] { DosTruncate(Dos("LOGNOW.TXT"), 0); }},
      {"a journal opened through a link", [&] { Link("Korvax.JNL", target); },
       [&] {
         std::optional<OsLockedFile> file;
         OsLockedFile::TryOpen(Dos("Korvax.JNL"), true, file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : dir.Entries()) std::filesystem::remove(dir.File(name));
    c.plant();
    EXPECT_EQ(DosCodeOf(c.write), dos::kAccessDenied);
    EXPECT_EQ(outside.ReadFile("target"), "outside\r\n");
  }
}

// A whole file goes in under a new name of its own and then takes the
// target's: a link there is replaced, never followed, a link planted under
// the old fixed name of the new file is never opened, and the mode of the
// file replaced is kept.
TEST_F(OwnFiles, AWholeFileReplacesALinkKeepsTheModeAndNeverOpensAPlantedName) {
  outside.WriteFile("target", "outside\r\n");
  Link("MARBARD.DAT.korvax-new", outside.File("target"));
  EXPECT_TRUE(DosPutWholeFile(Dos("MARBARD.DAT"), "3\r\n", false));
  EXPECT_EQ(dir.ReadFile("MARBARD.DAT"), "3\r\n");
  Link("MARRAGE.DAT", outside.File("target"));
  EXPECT_FALSE(DosPutWholeFile(Dos("MARRAGE.DAT"), "4\r\n", false)) << "a link counts as a file there";
  EXPECT_TRUE(DosPutWholeFile(Dos("MARRAGE.DAT"), "4\r\n", true));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("MARRAGE.DAT")));
  EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), "4\r\n");
  EXPECT_EQ(outside.ReadFile("target"), "outside\r\n");

  dir.WriteFile("Korvax.CFG", "old\r\n");
  ASSERT_EQ(::chmod(dir.File("Korvax.CFG").c_str(), 0640), 0);
  EXPECT_TRUE(DosPutWholeFile(Dos("Korvax.CFG"), "new\r\n", true));
  struct stat st;
  ASSERT_EQ(::stat(dir.File("Korvax.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Korvax.CFG", "MARBARD.DAT", "MARBARD.DAT.korvax-new", "MARRAGE.DAT"}));
}

// The writer of a new file holds it under the OS lock: one whose lock can
// be taken belongs to a run that ended before it was done and goes, as does
// a link in such a name; one still being written stays.
TEST_F(OwnFiles, NewFilesLeftByAnEndedRunAreRemovedAndALiveOneStays) {
  dir.WriteFile("MARRAGE.DAT.korvax-new", "left by an old run");
  dir.WriteFile("MARBARD.DAT.korvax-new-77-1", "left by a killed run");
  dir.WriteFile("LOGNOW.TXT.korvax-new-78-2", "being written");
  outside.WriteFile("target", "outside");
  Link("Korvax.LOG.korvax-new-79-3", outside.File("target"));
  dir.WriteFile("PLAYER.DAT", "");
  const int writer = ::open(dir.File("LOGNOW.TXT.korvax-new-78-2").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  struct flock range{};
  range.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &range), 0);
  RemoveLeftTemporaries(dir.Path().string() + "/");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT.korvax-new-78-2", "PLAYER.DAT"}));
  EXPECT_EQ(outside.ReadFile("target"), "outside");
  ::close(writer);
  RemoveLeftTemporaries(dir.Path().string() + "/");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"});
}

// An open file description is a holder of its own, so two opens in one
// process meet as two copies of Korvax would.
TEST_F(OwnFiles, AnOsLockIsHeldUntilItsFileIsClosedAndFollowsTheName) {
  using Attempt = OsLockedFile::Attempt;
  std::optional<OsLockedFile> first;
  std::optional<OsLockedFile> second;
  EXPECT_EQ(OsLockedFile::TryOpen(Dos("Korvax.JNL"), false, first), Attempt::Missing);
  EXPECT_EQ(OsLockHeld(Dos("Korvax.JNL")), std::nullopt);
  ASSERT_EQ(OsLockedFile::TryOpen(Dos("Korvax.JNL"), true, first), Attempt::Taken);
  first->Append("one\n");
  EXPECT_EQ(OsLockedFile::TryOpen(Dos("Korvax.JNL"), true, second), Attempt::Busy);
  EXPECT_EQ(OsLockHeld(Dos("Korvax.JNL")), true);
  EXPECT_FALSE(second);
  // The holder moves its file away before it lets go: the name is free.
  std::filesystem::rename(dir.File("Korvax.JNL"), dir.File("1.IMG"));
  dir.WriteFile("Korvax.JNL", "");
  ASSERT_EQ(OsLockedFile::TryOpen(Dos("Korvax.JNL"), true, second), Attempt::Taken);
  EXPECT_EQ(second->Size(), 0u);
  second->Append("two\n");
  first->Close();
  EXPECT_EQ(dir.ReadFile("1.IMG"), "one\n");
  EXPECT_EQ(second->ReadFrom(0), "two\n");
  second->Truncate(1);
  second->Close();
  EXPECT_EQ(OsLockHeld(Dos("Korvax.JNL")), false);
  EXPECT_EQ(dir.ReadFile("Korvax.JNL"), "t");
  EXPECT_GT(ThisProcess().pid, 0);
  EXPECT_FALSE(ThisProcess().host.empty());
}

}  // namespace
}  // namespace korvax
