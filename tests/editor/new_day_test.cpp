/*
 * Runs the editor's '*' command on record 12 and checks the record stored in PLAYER.DAT, the
 * dialogs shown and the files left in the game directory. Tests set up the current player in
 * memory through p, then read the record back from disk to see that the command saved it. Keys are
 * queued before the command runs, since its two fight prompts and any message boxes take them as
 * they open.
 */
#include "editor/new_day.h"

#include <gtest/gtest.h>

#include "dosfs/host_calls.h"
#include "editor/editor_state.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

struct NewDayFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  // Refers to the session's own player, so a Set here edits what the command works on; t and s
  // must be declared before it.
  PlayerRecord& p = s.CurrentPlayer;

  // Thirteen players; record 12 is the one on the screen.
  void SetUp() override {
    dir.WritePlayers(std::vector<PlayerRecord>(13, MakePlayer("Gus")));
    s.CurrentIndex = RecordNumber(12);
    LoadCurrentPlayer(s);
  }

  // Keeps both fight counts and closes the given number of message boxes.
  void RunNewDay(int messages = 0) {
    // One Enter for the forest fights prompt and one for the human fights prompt. Message boxes
    // take Enter too, so the script holds even when a box opens before the prompts.
    t.console.Push(Key::Char(kEnter));
    t.console.Push(Key::Char(kEnter));
    for (int i = 0; i < messages; ++i) t.console.Push(Key::Char(kEnter));
    RunCommand(s, '*');
    EXPECT_EQ(t.console.PendingKeys(), 0u);
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const DialogEvent& d : t.dialogs) titles.push_back(d.title);
    return titles;
  }
};

TEST_F(NewDayFixture, RestoresHitPointsUpToHitMax) {
  struct Case {
    std::int32_t level, hitMax, hitPoints;
    std::int32_t newHitMax, newHitPoints;
  };
  // A maximum of zero or less becomes 20 per level: level 5 gives 100 and level 3 gives 60. A
  // positive maximum stays, and hit points are only raised to it, so -5 becomes 100 while 150 over
  // a maximum of 100 is kept.
  for (const Case& c : {Case{5, 0, 30, 100, 100}, Case{4, 100, 150, 100, 150}, Case{4, 100, -5, 100, 100},
                        Case{3, -7, 0, 60, 60}}) {
    SCOPED_TRACE(c.hitMax);
    p.Set(field::Level, c.level);
    p.Set(field::HitMax, c.hitMax);
    p.Set(field::HitPoints, c.hitPoints);
    RunNewDay();
    EXPECT_EQ(dir.ReadPlayer(12).Get(field::HitMax), c.newHitMax);
    EXPECT_EQ(dir.ReadPlayer(12).Get(field::HitPoints), c.newHitPoints);
  }
}

TEST_F(NewDayFixture, StartsTheDayAndRemovesThePlayersDayFiles) {
  // Only the files carrying exactly the record's zero-based number 12 may go; 1 and 120 share
  // digits with it and would fall to a loose match.
  for (const char* name : {"Info.12", "DO12.BAT", "Info.1", "DO1.BAT", "Info.120"}) dir.WriteFile(name, "x");
  p.Set(field::GoldInHand, 2'100'000'000);
  p.Set(field::Experience, MoneyLimit);
  for (NumberField f : {field::SeenMaster, field::HeardBardSing, field::SeenVioletOrBard, field::IsPlayerDead,
                        field::SeenDragon, field::FlirtedPlayer, field::AsleepAtInn}) {
    p.Set(f, kFlagYes);
  }
  p.Set(field::SkillClass, 1);
  // Uses come from a quarter of the skill, rounded down: 10 / 4 is 2 and the class point makes 3,
  // which replaces the lower 1.
  p.Set(field::WarriorSkills, 10);
  p.Set(field::WarriorUses, 1);
  p.Set(field::ThiefSkills, 9);
  p.Set(field::ThiefUses, 5);
  t.console.Push(Key::Char(kCtrlU));
  t.console.Type("15");
  t.console.Push(Key::Char(kEnter));
  // Escape at the second prompt does not call off the day: the player fights still end at 3 and
  // the record is stored.
  t.console.Push(Key::Char(kEscape));
  RunCommand(s, '*');

  EXPECT_EQ(Titles(), (std::vector<std::string>{" Forest Fights Change ", " Human Fights Change "}));
  PlayerRecord stored = dir.ReadPlayer(12);
  EXPECT_EQ(stored, p);
  EXPECT_EQ(stored.Get(field::GoldInHand), MoneyLimit);
  EXPECT_EQ(stored.Get(field::Experience), MoneyLimit);
  EXPECT_EQ(stored.Get(field::ForestFights), 15);
  EXPECT_EQ(stored.Get(field::PlayerFights), 3);
  for (NumberField f : {field::SeenMaster, field::HeardBardSing, field::SeenVioletOrBard, field::IsPlayerDead,
                        field::SeenDragon, field::FlirtedPlayer}) {
    EXPECT_EQ(stored.Get(f), 0) << "offset " << int(f.offset);
  }
  EXPECT_EQ(stored.Get(field::AsleepAtInn), kFlagYes);
  EXPECT_EQ(stored.Get(field::WarriorUses), 3);  // 10 / 4, plus 1 for the class
  EXPECT_EQ(stored.Get(field::ThiefUses), 5);    // above its 2, so kept
  EXPECT_EQ(testing::GameEntries(dir), (std::vector<std::string>{"DO1.BAT", "Info.1", "Info.120", "PLAYER.DAT"}));
  EXPECT_NE(s.Screen().RowText(2).find("13 of 13 players."), std::string::npos);
}

TEST_F(NewDayFixture, GemsAdvisoryComesFirstAndOnNowAdvisoryLast) {
  p.Set(field::Gems, -3);
  p.Set(field::OnNow, 1);
  // The operator has read the online advisory for this player already; it
  // has tests of its own.
  EditorStateOf(s).onlineAdvisoryShown = true;
  p.Set(field::SkillClass, 2);
  // Skill 100 does not follow the quarter rule, by which 100 / 4 plus 1 would be 26: the uses end
  // at 100, with a notice.
  p.Set(field::MysticSkills, 100);
  p.Set(field::MysticUses, 0);
  RunNewDay(3);

  EXPECT_EQ(Titles(), (std::vector<std::string>{"Advisory:", " Forest Fights Change ", " Human Fights Change ",
                                                 "Korvax Notice:", " Advisory: "}));
  EXPECT_EQ(t.dialogs[0].text, " Reset negative Gems on Hand field to 10.");
  EXPECT_EQ(t.dialogs[3].text, " Reset above-range Mystical Skill Use Points to 100. ");
  EXPECT_EQ(t.dialogs[4].text,
            "KORVAX no longer resets On_Now Flag to OFF automatically.  |DOS LORD v4.07/4.08 Beta malfunctions "
            "if this is done while the |player is coming back from an IGM.  ");
  PlayerRecord stored = dir.ReadPlayer(12);
  EXPECT_EQ(stored.Get(field::Gems), 10);
  EXPECT_EQ(stored.Get(field::MysticUses), 100);
  EXPECT_EQ(stored.Get(field::OnNow), 1);
}

// The day does not depend on its files: one that cannot go stays, and the
// advisory after the day names it.
TEST_F(NewDayFixture, ADayFileThatCannotBeDeletedIsNamedAfterTheDayHasRun) {
  p.Set(field::HitPoints, 1);
  p.Set(field::SeenMaster, kFlagYes);
  SaveCurrentPlayer(s);
  // A directory with a file in it cannot be deleted as a file, which makes the first of the two
  // refusals.
  std::filesystem::create_directory(dir.File("Info.12"));
  dir.WriteFile("Info.12/kept", "x");
  dir.WriteFile("DO12.BAT", "pending");
  {
    // Ends the refusal at the close of the block, so that the second run below can delete
    // DO12.BAT.
    ScopedHostCalls restore;
    testing::RefuseAccessTo("DO12.BAT");
    RunNewDay(1);
  }
  const PlayerRecord stored = dir.ReadPlayer(12);
  EXPECT_EQ(stored.Get(field::HitPoints), stored.Get(field::HitMax));
  EXPECT_EQ(stored.Get(field::SeenMaster), 0);
  EXPECT_TRUE(dir.Exists("Info.12/kept"));
  EXPECT_EQ(dir.ReadFile("DO12.BAT"), "pending");
  EXPECT_EQ(Titles(), (std::vector<std::string>{" Forest Fights Change ", " Human Fights Change ", " Advisory: "}));
  EXPECT_EQ(t.dialogs.back().text,
            "The new day has run, but Info.12 (access denied) and DO12.BAT (access denied) could not be "
            "deleted;|they are left in the game directory.");
  EXPECT_NE(s.Screen().RowText(2).find("13 of 13 players."), std::string::npos);
  // A refused deletion must not leave the journal behind, as a change cut off part way would.
  EXPECT_FALSE(dir.Exists("Korvax.JNL"));

  // One that goes and one that will not.
  dir.WriteFile("DO12.BAT", "again");
  RunNewDay(1);
  EXPECT_FALSE(dir.Exists("DO12.BAT"));
  EXPECT_EQ(t.dialogs.back().text,
            "The new day has run, but Info.12 (access denied) could not be deleted;|it is left in the game "
            "directory.");
}

}  // namespace
}  // namespace korvax
