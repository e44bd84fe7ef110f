#include "playerdb/change_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

using Kind = JournalEntry::Kind;

TEST(JournalFormat, EveryEntryReadsBackAndATornTailEndsTheReading) {
  const std::string awkward = std::string("a b%c\r\n\x1A\x7F\xE9", 11) + std::string(1, '\0');
  const JournalChange change{"1718000000000-7", "married `4Bob (#1) to Al%ice\r\n (#2)",
                             {{Kind::Record, "C:\\LORD GAME\\PLAYER.DAT", 254, std::nullopt, std::string(236, '\xFF'),
                               awkward},
                              {Kind::Record, "PLAYER.DAT", 3, std::nullopt, std::nullopt, std::string(236, 'x')},
                              {Kind::Append, "mail1.dat", 0, 12345678901ull, std::nullopt, awkward},
                              {Kind::Append, "LOGNOW.TXT", 0, std::nullopt, std::nullopt, ""},
                              {Kind::Create, "MARRAGE.DAT", 0, std::nullopt, std::nullopt, "1\r\n"},
                              {Kind::Delete, "/srv/\xE9t\xE9/MARBARD.DAT", 0, std::nullopt, std::nullopt, ""}}};
  std::string text = FormatChangeHeader(change);
  std::vector<std::size_t> lineEnds{text.size()};
  for (const JournalEntry& e : change.entries) {
    text += FormatJournalEntry(e);
    lineEnds.push_back(text.size());
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);

  const auto twice = ParseJournal(text + text);
  ASSERT_EQ(twice.size(), 2u);
  for (const JournalChange& read : twice) {
    EXPECT_EQ(read.id, change.id);
    EXPECT_EQ(read.description, change.description);
    EXPECT_EQ(read.entries, change.entries);
  }
  // Cut anywhere, the text yields its whole lines: a line is written with
  // its line feed last, so one without it never reached the disk whole.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const auto read = ParseJournal(text.substr(0, cut));
    const auto whole = std::upper_bound(lineEnds.begin(), lineEnds.end(), cut) - lineEnds.begin();
    ASSERT_EQ(read.size(), whole > 0 ? 1u : 0u) << cut;
    if (whole == 0) continue;
    const std::vector<JournalEntry> prefix(change.entries.begin(), change.entries.begin() + (whole - 1));
    EXPECT_EQ(read[0].entries, prefix) << cut;
  }
  EXPECT_TRUE(ParseJournal("korvax-change 2 id later format\n").empty());
}

// A change that stopped, then the game went on: the rollback takes back
// only what still is as the change left it.
TEST(ChangeJournal, RollBackKeepsWhatTheGameChangedSince) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea")});
  dir.WriteFile("mail0.dat", "old\r\n");
  dir.WriteFile("mail1.dat", "old\r\n");
  dir.WriteFile("MARBARD.DAT", "1\r\n");
  try {
    ChangeScope change("a test change");
    for (int n : {0, 1}) {
      PlayerRecord base = dir.ReadPlayer(n);
      PlayerRecord p = base;
      p.Set(field::MarriedTo, 1 - n);
      p.Set(field::Charm, 99);
      WritePlayerRecord(s, static_cast<RecordNumber>(n), p, base);
    }
    AppendLines(dir.GamePath() + "mail0.dat", {"ours"});
    AppendLines(dir.GamePath() + "mail1.dat", {"ours"});
    AppendLines(dir.GamePath() + "mail2.dat", {"ours"});
    CreateNewFile(dir.GamePath() + "MARRAGE.DAT", "0\r\n");
    DeleteFileIfPresent(dir.GamePath() + "MARBARD.DAT");
    throw std::runtime_error("stopped");
  } catch (const std::runtime_error&) {
  }
  // The game: Bea's charm and mail1.dat move on, MARRAGE.DAT is rewritten.
  PlayerRecord bea = dir.ReadPlayer(1);
  bea.Set(field::Charm, 50);
  dir.WritePlayers({dir.ReadPlayer(0), bea});
  dir.WriteFile("mail1.dat", dir.ReadFile("mail1.dat") + "game\r\n");
  dir.WriteFile("MARRAGE.DAT", "1\r\n");

  const auto change = UnfinishedChange();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->description, "a test change");
  RollBackChange(*change);
  DiscardJournal();
  EXPECT_EQ(dir.ReadPlayer(0), MakePlayer("Al"));
  PlayerRecord expected = MakePlayer("Bea");
  expected.Set(field::Charm, 50);
  EXPECT_EQ(dir.ReadPlayer(1), expected);
  EXPECT_EQ(dir.ReadFile("mail0.dat"), "old\r\n");
  EXPECT_EQ(dir.ReadFile("mail1.dat"), "old\r\nours\r\ngame\r\n");
  EXPECT_FALSE(dir.Exists("mail2.dat"));
  EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), "1\r\n");
  EXPECT_EQ(dir.ReadFile("MARBARD.DAT"), "1\r\n");
  EXPECT_TRUE(t.startDir.Entries().empty());
  EXPECT_FALSE(UnfinishedChange());
}

TEST(ChangeJournal, ACommittedChangeOrOneWithoutWritesLeavesNoJournal) {
  TempGameDir dir;
  TestSession t(dir);
  dir.WritePlayers({MakePlayer("Al")});
  {
    ChangeScope nothing("nothing written");
  }
  EXPECT_TRUE(t.startDir.Entries().empty());
  ChangeScope change("one save");
  {
    ChangeScope inner("joins the outer change");
    SaveCurrentPlayer(t.session);
    inner.Commit();
  }
  EXPECT_EQ(t.startDir.Entries(), std::vector<std::string>{"Korvax.JNL"});
  ASSERT_TRUE(UnfinishedChange());
  EXPECT_EQ(UnfinishedChange()->description, "one save");
  change.Commit();
  EXPECT_TRUE(t.startDir.Entries().empty());
}

}  // namespace
}  // namespace korvax
