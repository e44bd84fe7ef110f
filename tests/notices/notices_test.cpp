/*
 * Runs the notice writers against a temporary game directory and compares the files they leave, by
 * name and by byte. The expected texts stand first as constants; one table pairs each writer call
 * with the complete set of files it must produce. The tests after it cover files that already
 * exist under another spelling, partners who get no mail, and a host write that fails. Each case
 * builds its own directory and then a session on it, so nothing one case writes is seen by the
 * next.
 */
#include "notices/notices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::TempGameDir;
using testing::TestSession;

// "`4Bea" carries a color code that every notice must keep as it is.
const std::string kDivorceToAl =
    " \r\n"
    "  `%Attention: `$Al:           [Divorce Notice] \r\n"
    "  `#Your marriage to `@`4Bea `#has been dissolved by your sysop.\r\n"
    "  `2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
// The other partner's copy, with the names swapped. The name's own color code follows "`$"
// directly, so both codes stand in the text one after the other.
const std::string kDivorceToBea =
    " \r\n"
    "  `%Attention: `$`4Bea:           [Divorce Notice] \r\n"
    "  `#Your marriage to `@Al `#has been dissolved by your sysop.\r\n"
    "  `2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
const std::string kDivorceFromVioletToAl =
    " \r\n"
    "  `%Attention: `$Al:           [Divorce Notice] \r\n"
    "  `#Your marriage to `@Violet `#has been dissolved by your sysop.\r\n"
    "  `2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
const std::string kWeddingToAl =
    " \r\n"
    "  `%Attention: `$Al:           [Wedding Notice] \r\n"
    "  `#Your sysop has Married you to `@`4Bea `#today. Congratulations.\r\n"
    "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
// Differs from the first partner's copy in more than the names: one more space before the bracket,
// and a last line of "`2" where the other has a single space. One shared template for both would
// fail the comparison.
const std::string kWeddingToBea =
    " \r\n"
    "  `%Attention: `$`4Bea:            [Wedding Notice] \r\n"
    "  `#Your sysop has Married you to `@Al `#today. Congratulations.\r\n"
    "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    "`2\r\n";
// Two spaces stand before "Congratulations" here but one in the wedding of two players, so the two
// texts cannot share that line.
const std::string kNpcWeddingToAl =
    " \r\n"
    "  `%Attention: `$Al:           [NPC Wedding Notice] \r\n"
    "  `#Your sysop has Married you to `@Seth Able `#today.  Congratulations.\r\n"
    "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
const std::string kNewsDivorce =
    "  `#Al `0was `!Divorced from `#`4Bea `0today by the Sysop.\r\n"
    "  `%The divorce settlement was handled for free courtesy of `$Quillmar Korvax.\r\n"
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= \r\n";
const std::string kNewsMarriage =
    "  `$Al `0was `$Married to `!Violet `0today by the Sysop.\r\n"
    "  `%The wedding was handled for free courtesy of `$Quillmar Korvax.\r\n"
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= \r\n";
// The common end of both Clean Slate mails. It must stay above them: strings at namespace scope
// are built in the order they are defined in a file, and both mails add this one while they are
// being built.
const std::string kWarnedLines =
    "`2\r\n"
    "  `%You were warned repeatedly to stop your bad behavior\r\n"
    "  `%and you failed to obey.  `@The Sysop.\r\n"
    "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
    " \r\n";
const std::string kEntryLevelMail =
    "  `%Attention: `$`4Bea:  {Clean Slate Message #1]\r\n"
    "  `#As punishment for cheating and/or bullying others in this,\r\n"
    "  `#LORD Game, your stats have been RESET to the first-time\r\n"
    "  `#game entry settings.\r\n" +
    kWarnedLines;
const std::string kPostDragonMail =
    "  `%Attention: `$Al:  {Clean Slate Message #2]\r\n"
    "  `#As punishment for cheating and/or bullying others in this,\r\n"
    "  `#LORD Game, your stats have been RESET to the post-dragon\r\n"
    "  `#kill settings.  You retain some earned stats, but do not\r\n"
    "  `#receive credit for a game win.\r\n" +
    kWarnedLines;
// The article goes with the kind of reset, "an" here and "a" for the post-dragon one, so the kind
// cannot simply be put into a fixed sentence.
const std::string kEntryLevelNews =
    "  `!`4Bea `0received an `9Entry-Level `@\"Clean Slate\" `0reset today\r\n"
    "  `0from the Sysop, as `@punishment `0for abusing the LORD game.\r\n"
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= \r\n";
const std::string kPostDragonNews =
    "  `!Al `0received a `9Post-Dragon `@\"Clean Slate\" `0reset today\r\n"
    "  `0from the Sysop, as `@punishment `0for abusing the LORD game.\r\n"
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= \r\n";

struct WriterCase {
  const char* what;
  // Takes the session as a parameter because the table is built before any session exists; each
  // row is then run on a fresh one.
  std::function<void(Session&)> write;
  // Every file the game directory holds afterwards, with its whole content:
  // no other file, and no lock left behind.
  std::map<std::string, std::string> files;
};

// File names are compared with their case: the mail writers create "mail0.dat" in small letters,
// while the Clean Slate creates "MAIL0.DAT". The record number goes into the name without padding
// or offset, so 0 gives mail0.dat and 200 gives mail200.dat.
TEST(Notices, EachWriterCreatesItsFilesWithTheExactNoticeBytes) {
  const std::vector<WriterCase> cases = {
      {"divorce of two players, records 0 and 200",
       [](Session& s) { MailDivorceNotice(s, RecordNumber(0), "Al", RecordNumber(200), "`4Bea"); },
       {{"mail0.dat", kDivorceToAl}, {"mail200.dat", kDivorceToBea}}},
      {"divorce from Violet", [](Session& s) { MailDivorceNotice(s, RecordNumber(7), "Al", RecordNumber(0), "Violet"); },
       {{"mail7.dat", kDivorceFromVioletToAl}}},
      {"wedding of two players", [](Session& s) { MailWeddingNotice(s, RecordNumber(1), "Al", RecordNumber(2), "`4Bea"); },
       {{"mail1.dat", kWeddingToAl}, {"mail2.dat", kWeddingToBea}}},
      {"wedding to Seth Able", [](Session& s) { MailNpcWeddingNotice(s, RecordNumber(3), "Al", "Seth Able"); },
       {{"mail3.dat", kNpcWeddingToAl}}},
      {"divorce news", [](Session& s) { NewsDivorce(s, "Al", "`4Bea"); },
       {{"LOGNOW.TXT", kNewsDivorce}}},
      {"marriage news", [](Session& s) { NewsMarriage(s, "Al", "Violet"); },
       {{"LOGNOW.TXT", kNewsMarriage}}},
      {"entry-level Clean Slate", [](Session& s) { CleanSlateNotices(s, RecordNumber(0), "`4Bea", 1); },
       {{"MAIL0.DAT", kEntryLevelMail}, {"LOGNOW.TXT", kEntryLevelNews}}},
      {"post-dragon Clean Slate", [](Session& s) { CleanSlateNotices(s, RecordNumber(255), "Al", 2); },
       {{"MAIL255.DAT", kPostDragonMail}, {"LOGNOW.TXT", kPostDragonNews}}},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameDir dir;
    TestSession t(dir);
    c.write(t.session);
    // Filled from what the directory holds and not from the expected names, so a stray file
    // becomes an extra key and makes the maps differ.
    std::map<std::string, std::string> files;
    for (const std::string& name : dir.Entries()) files[name] = dir.ReadFile(name);
    EXPECT_EQ(files, c.files);
  }
}

TEST(Notices, ExistingFilesKeepTheirLinesWhateverTheCaseOfTheirName) {
  struct Case {
    const char* existing;
    std::function<void(Session&)> write;
    std::string appended;
    // Compared in order, so the names stand as the directory listing gives them, "LOGNOW.TXT"
    // before "mail0.dat".
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"MAIL3.DAT", [](Session& s) { MailNpcWeddingNotice(s, RecordNumber(3), "Al", "Seth Able"); },
       kNpcWeddingToAl, {"MAIL3.DAT"}},
      {"mail0.dat", [](Session& s) { CleanSlateNotices(s, RecordNumber(0), "`4Bea", 1); }, kEntryLevelMail,
       {"LOGNOW.TXT", "mail0.dat"}},
      {"lognow.txt", [](Session& s) { NewsMarriage(s, "Al", "Violet"); }, kNewsMarriage,
       {"lognow.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    TempGameDir dir;
    TestSession t(dir);
    // Must come before the writer runs, so that it finds the name in the other case. A Clean Slate
    // for record 0 would create MAIL0.DAT in an empty directory; here it has to add to mail0.dat
    // and create no second file.
    dir.WriteFile(c.existing, "earlier line\r\n");
    c.write(t.session);
    EXPECT_EQ(dir.ReadFile(c.existing), "earlier line\r\n" + c.appended);
    EXPECT_EQ(dir.Entries(), c.entries);
  }
}

// The name alone decides, and it must match exactly: record 0 is passed in all four cases, yet
// "violet" in small letters and "Seth Able " with a space at its end count as players and get
// mail0.dat.
TEST(Notices, OnlyTheTwoCharactersAreSparedTheSecondDivorceNotice) {
  struct Case {
    const char* other;
    std::vector<std::string> entries;
  };
  for (const Case& c : {Case{"Violet", {"mail7.dat"}}, Case{"Seth Able", {"mail7.dat"}},
                        Case{"violet", {"mail0.dat", "mail7.dat"}},
                        Case{"Seth Able ", {"mail0.dat", "mail7.dat"}}}) {
    SCOPED_TRACE(c.other);
    TempGameDir dir;
    TestSession t(dir);
    MailDivorceNotice(t.session, RecordNumber(7), "Al", RecordNumber(0), c.other);
    EXPECT_EQ(dir.Entries(), c.entries);
  }
}

TEST(Notices, AFailedWriteIsReportedAndLeavesNoLock) {
  TempGameDir dir;
  TestSession t(dir);
  // Puts the real host calls back when the test ends, also if an expectation throws, so the
  // failing write does not reach later tests.
  ScopedHostCalls restore;
  Host().write = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  EXPECT_THROW(NewsDivorce(t.session, "Al", "`4Bea"), DosError);
  // The news file exists although nothing was written, since only the write fails and not the open
  // that creates it. A lock left behind would show as a second entry.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"LOGNOW.TXT"});
}

}  // namespace
}  // namespace korvax
