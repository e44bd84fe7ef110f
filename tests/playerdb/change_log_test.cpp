#include "playerdb/change_log.h"

#include <gtest/gtest.h>

#include "playerdb/change_journal.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// A command that writes one record needs no journal on the disk; once it
// writes anything else, the journal holds every write, the first included.
TEST(ChangeJournal, OneRecordStaysInMemoryUntilTheChangeGoesBeyondIt) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea")});
  LoadCurrentPlayer(s);
  ChangeScope change("", ChangeScope::Journal::BeyondOneRecord);
  for (int gems : {6, 7}) {
    s.CurrentPlayer.Set(field::Gems, gems);
    SaveCurrentPlayer(s);
  }
  EXPECT_TRUE(t.startDir.Entries().empty());
  ASSERT_EQ(change.Writes().entries.size(), 2u);
  AppendLines(dir.GamePath() + "mail0.dat", {"news"});
  const auto journal = UnfinishedChange();
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->entries, change.Writes().entries);
  ASSERT_EQ(journal->entries.size(), 3u);
  PlayerRecord before;
  std::copy_n(journal->entries[0].before->begin(), kPlayerRecordSize, before.Raw().begin());
  EXPECT_EQ(before, MakePlayer("Al"));
  change.Commit();
  EXPECT_TRUE(t.startDir.Entries().empty());
}

// An inner change over several files opens the journal at once, with the
// writes made before it, and names the change.
TEST(ChangeJournal, AChangeOverSeveralFilesInsideACommandJournalsAtOnce) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al")});
  LoadCurrentPlayer(s);
  ChangeScope command("", ChangeScope::Journal::BeyondOneRecord);
  s.CurrentPlayer.Set(field::Gems, 6);
  SaveCurrentPlayer(s);
  {
    ChangeScope inner("Clean Slate reset 1 of Al (#0)");
    ASSERT_TRUE(UnfinishedChange());
    EXPECT_EQ(UnfinishedChange()->entries.size(), 1u);
    EXPECT_EQ(UnfinishedChange()->description, "Clean Slate reset 1 of Al (#0)");
  }
  command.Commit();
  EXPECT_FALSE(UnfinishedChange());
}

TEST(ChangeLog, EachChangeTakesTheIdAfterTheLastAndKeepsItsImages) {
  TempGameDir dir;
  TestSession t(dir);
  // A line typed by hand, and one of an earlier run.
  t.startDir.WriteFile("Korvax.LOG", "a note of the sysop's\r\n2001-09-09 01:46:40  41  #0 Al: Gems 5 -> 6\n");
  const JournalChange writes{"ignored", "ignored",
                             {{JournalEntry::Kind::Append, "mail0.dat", 0, 5, std::nullopt, "hi\r\n"}}};
  EXPECT_EQ(KeepChange(writes, "#0 Al: one", 1'000'000'000), 42u);
  EXPECT_EQ(KeepChange(writes, "#0 Al: two", 1'000'000'000), 43u);
  const std::vector<LogLine> log = ReadChangeLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_FALSE(log[0].id);
  EXPECT_EQ(log[0].line, "a note of the sysop's");
  EXPECT_EQ(log[3].id, 43u);
  EXPECT_EQ(log[3].text, "#0 Al: two");
  EXPECT_EQ(log[3].line, LogTime(1'000'000'000) + "  43  #0 Al: two");
  EXPECT_TRUE(t.startDir.ReadFile("Korvax.LOG").ends_with("  43  #0 Al: two\r\n"));
  const auto images = ReadUndoImages(42);
  ASSERT_TRUE(images);
  EXPECT_EQ(images->description, "#0 Al: one");
  EXPECT_EQ(images->entries, writes.entries);
  EXPECT_FALSE(ReadUndoImages(41));
  EXPECT_EQ(t.startDir.Entries(), (std::vector<std::string>{"Korvax.LOG", "Korvax.UND"}));
}

}  // namespace
}  // namespace korvax
