#include "playerdb/change_log.h"

#include <gtest/gtest.h>

#include "playerdb/change_images.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

constexpr std::int64_t kNow = 1'000'000'000;

// Each change takes the ID after the last one in the log, read from its
// end, and files its journal as the image of that ID.
TEST(ChangeLog, EachChangeTakesTheIdAfterTheLastAndFilesItsImage) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al")});
  LoadCurrentPlayer(s);
  // A line of an earlier run, and one typed by hand after it.
  dir.WriteFile("Korvax.LOG", "2001-09-09 01:46:40  41  #0 Al: Gems 5 -> 6\na note of the sysop's\r\n");
  for (int gems : {6, 7}) {
    ChangeScope change(s, "", ChangeScope::Whole::AfterEachWrite);
    s.CurrentPlayer.Set(field::Gems, gems);
    SaveCurrentPlayer(s);
    EXPECT_EQ(change.CommitLogged("#0 Al: " + std::to_string(gems), kNow), static_cast<std::uint32_t>(36 + gems));
  }
  const std::vector<LogLine> log = LastLogLines(t.store, 10);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].line, "a note of the sysop's");
  EXPECT_FALSE(log[1].id);
  EXPECT_EQ(log[3].id, 43u);
  EXPECT_EQ(log[3].text, "#0 Al: 7");
  EXPECT_EQ(log[3].line, LogTime(kNow) + "  43  #0 Al: 7");
  EXPECT_EQ(ReadLogEnd(t.store).LastId(), 43u);
  const StoredImage image = ReadUndoImage(t.store, 42, kNow);
  ASSERT_TRUE(image.change) << image.problem;
  EXPECT_EQ(image.change->WordsAt(1), "#0 Al: 6");
  EXPECT_EQ(RecordImage(image.change->entries[0].bytes).Get(field::Gems), 6);
  EXPECT_FALSE(ReadUndoImage(t.store, 41, kNow).change);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Korvax.LOG", "Korvax.UND", "PLAYER.DAT"}));
}

// The log is read from its end a block at a time: lines that straddle two
// blocks, blank lines, lines ended by LF alone and a last line without its
// end all come back as a reading from the start gives them.
TEST(ChangeLog, ReadFromItsEndTheLogGivesTheLinesAReadingFromTheStartGives) {
  TempGameDir dir;
  TestSession t(dir);
  std::string text;
  for (int i = 1; i <= 3000; ++i) {
    text += LogTime(kNow) + "  " + std::to_string(i) + "  #0 Al: " + std::string(static_cast<std::size_t>(i % 97), 'x');
    text += i % 7 == 0 ? "\n" : "\r\n";
    if (i % 500 == 0) text += "\r\n";
  }
  dir.WriteFile("Korvax.LOG", text + "2001-09-09 01:46:40  3001  cut sh");
  std::vector<std::string> forward;
  ScanLog(t.store, [&](const LogLine& l) { forward.push_back(l.line); });
  std::vector<std::string> backward;
  ScanLogBackward(t.store, [&](const LogLine& l) {
    backward.push_back(l.line);
    return true;
  });
  ASSERT_EQ(forward.size(), 3001u);
  EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), forward);
  const std::vector<LogLine> last = LastLogLines(t.store, 2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].id, 3000u);
  EXPECT_EQ(last[1].line, "2001-09-09 01:46:40  3001  cut sh");
  // A change after a line cut short starts a line of its own.
  const LogEnd end = ReadLogEnd(t.store);
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.LastId(), 3001u);
  AppendLogLine(t.store, end, 3002, "#0 Al: next", kNow);
  EXPECT_TRUE(dir.ReadFile("Korvax.LOG").ends_with("cut sh\r\n" + LogTime(kNow) + "  3002  #0 Al: next\r\n"));
}

// A log cut off by a power loss inside its last line, or between the CR and
// the LF that end it, gets the rest of that line end before the next line,
// so the line cut off reads back as it did and no stray CR is left in it.
TEST(ChangeLog, TheNextLineMendsALineEndCutInTwo) {
  const std::string line = "2001-09-09 01:46:40  7  #0 Al: Gems 5 -> 6";
  for (const std::string& cut : {std::string(""), std::string("\r")}) {
    SCOPED_TRACE(::testing::PrintToString(cut));
    TempGameDir dir;
    TestSession t(dir);
    dir.WriteFile("Korvax.LOG", line + cut);
    AppendLogLine(t.store, ReadLogEnd(t.store), 8, "#0 Al: Gems 6 -> 7", kNow);
    EXPECT_EQ(dir.ReadFile("Korvax.LOG"), line + "\r\n" + LogTime(kNow) + "  8  #0 Al: Gems 6 -> 7\r\n");
    const std::vector<LogLine> log = LastLogLines(t.store, 2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].line, line);
  }
}

}  // namespace
}  // namespace korvax
