/*
 * Checks the extended info screen by drawing it on a headless console, feeding it scripted keys
 * and comparing rows, dialogs and the player file. The fixture writes two records and loads the
 * second, so a save can be read back with ReadPlayer(1) and set against the copy in memory. Once
 * the script runs out, the next key read throws, which DrawOnly uses to stop with the screen still
 * standing. Tests that check a saved change end their script with Q and go through RunCommand.
 * Keys must be queued before the editor is called, since it reads them all before it returns.
 */
#include "editor/extended_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dosfs/host_calls.h"
#include "editor/editor_state.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"
#include "support/screen_rows.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::Row;
using testing::TempGameDir;
using testing::TestSession;

// The members depend on this order: the session is built on the directory, and s and p are
// references into the session. Setting a field through p changes only the copy in memory; the file
// keeps its old value until the editor saves.
struct ExtendedInfoFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  PlayerRecord& p = s.CurrentPlayer;

  // The values tell the formats apart: 1234 must come out as 1,234, while 65535 must stay without
  // a comma and not turn negative. TIME.DAT is not written here, so a test that adds none sees the
  // Unknown text.
  void SetUp() override {
    PlayerRecord player = MakePlayer("`$Bob");
    player.Set(field::HighSpirits, 1);
    player.Set(field::WarriorKills, 1234);
    player.Set(field::GamesWon, 3);
    player.Set(field::TimesLaid, 12);
    player.Set(field::Kids, 2);
    player.Set(field::WeirdForestEvent, kFlagYes);
    player.Set(field::LastTimeOn, 65535);
    player.Set(field::BadStatValue, -5);
    player.Set(field::DaysGone, 14);
    player.Set(field::DayOnNowLastUsed, 300);
    player.SetText(field::TimeCameInGame, "13:05");
    player.Set(field::DayLastReincarnated, 77);
    player.Set(field::MagicallyDelicious, 1);
    dir.WritePlayers({MakePlayer("Al"), player});
    s.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(s);
  }

  // Draws the screen and stops at the key read that follows, leaving the
  // Extended Info screen on the console.
  void DrawOnly() { EXPECT_THROW(ExtendedInfoEditor(s), KeyScriptExhausted); }
  std::string RowText(int row) { return s.Screen().RowText(row); }
};

TEST_F(ExtendedInfoFixture, DrawsEveryLine) {
  DrawOnly();
  // Entry n is screen row n + 1, built from pairs of a start column and a text. The color code
  // stored before Bob must not be visible in the player line.
  const std::vector<std::string> rows = {
      Row({{1, "      ** EXTENDED INFO STATS EDITOR **  Korvax v" KORVAX_VERSION}}),
      Row({}),
      Row({{6, "(1) High Spirits?  : Yes!"}, {40, "(2) Warrior Kills : 1,234"}}),
      Row({{6, "(3) Has a Horse?   : Nope!"}, {40, "(4) # Games Won   : 3"}}),
      Row({{6, "(5) Times Laid     : 12"}, {40, "(6) # of Kids     : 2"}}),
      Row({{6, "(7) Weird Forest Event?: Yes!"}, {40, "    Is On Now?    : Nope!"}}),
      Row({{6, "    Last Time On       : 65535"}, {40, "    Last Resurrection:  Unknown!"}}),
      Row({{6, "(9) Toggle High Spirits/Weird Event ON/OFF."}}),
      Row({{6, "(A) Repair Negative/Above-Range LORD stats."}}),
      Row({{20, std::string(40, '*')}}),
      Row({}),
      Row({{6, "LORD information for player:  Bob."}}),
      Row({}),
      Row({{6, "Input menu key to change, or press \"Q\" to Save and Exit."}}),
      Row({{6, "Your command, master?:"}}),
      Row({}),
  };
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) EXPECT_EQ(RowText(row), rows[row - 1]) << row;
  EXPECT_EQ(s.Screen().CursorRow(), 17);
  EXPECT_FALSE(s.Screen().CursorVisible());
}

// The debug block adds eight rows, so the player line moves from row 12 to row 20 and the prompt
// from row 15 to row 23.
TEST_F(ExtendedInfoFixture, DebugModeAddsTheDayAndTimeBlock) {
  s.DebugMode = true;
  DrawOnly();
  const std::vector<std::string> rows = {
      Row({}),
      Row({{6, "BAD stat value:       : -5"}, {36, "  # of Days Gone    : 14"}}),
      Row({{6, "Day ON_NOW last used  : 300"}, {36, "  Time came in game : 13:05"}}),
      Row({{6, "Day # Last Reincarnated On: 77"}}),
      Row({}),
      Row({{6, "Used only by LORD v4.06, v4.07, and v4.08 Beta:"}}),
      Row({{6, "  Is player \"Magically Delicious\" today?  : YES!"}}),
      Row({{20, std::string(40, '*')}}),
      Row({}),
      Row({{6, "LORD information for player:  Bob."}}),
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) EXPECT_EQ(RowText(11 + i), rows[i]) << 11 + i;
  EXPECT_EQ(RowText(23), Row({{6, "Your command, master?:"}}));

  // A 5 means yes for the weird event flag but not for this one, where 1 gave YES above. The
  // change is made in memory alone, so the new text also shows that drawing uses the loaded record
  // and does not read the player file again.
  p.Set(field::MagicallyDelicious, 5);
  DrawOnly();
  EXPECT_EQ(RowText(17), Row({{6, "  Is player \"Magically Delicious\" today?  : Nope!"}}));
}

TEST_F(ExtendedInfoFixture, TimeDatEndsAtTheFirstLineEndOrCtrlZ) {
  // The literals are split after \x1A because a hex escape swallows every hex digit that follows
  // it. An empty file or an empty first line leaves nothing after the label, unlike a missing
  // file, which gives Unknown.
  const struct {
    std::string file, shown;
  } cases[] = {
      {"1\r\n", "1"}, {"\n12", ""}, {"7\x1A" "9\r\n", "7"}, {"\x1A" "12\r\n", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.file));
    dir.WriteFile("TIME.DAT", c.file);
    DrawOnly();
    EXPECT_EQ(RowText(7), Row({{6, "    Last Time On       : 65535"}, {40, "    Last Resurrection: " + c.shown}}));
  }
}

// Each open of TIME.DAT, and whether its lock was there every time.
int timeOpens = 0;
// Once one open finds no lock file, this stays false for the rest of the test. It is a global,
// like its neighbours, because a lambda without captures cannot reach the test's locals.
bool timeAlwaysLocked = true;
std::filesystem::path timeLock;

TEST_F(ExtendedInfoFixture, ReadsTimeDatAnewUnderItsLockForEachDrawing) {
  ScopedHostCalls restore;
  static auto realOpen = Host().open;
  // A static is initialised only the first time the test runs, so this takes the current function
  // again when the test is repeated in one process.
  realOpen = Host().open;
  timeLock = dir.File("TIME.DAX");
  timeOpens = 0;
  timeAlwaysLocked = true;
  Host().open = [](const char* path, int flags, mode_t mode) {
    if (std::string_view(path).ends_with("TIME.DAT")) {
      ++timeOpens;
      timeAlwaysLocked = timeAlwaysLocked && std::filesystem::exists(timeLock);
    }
    return realOpen(path, flags, mode);
  };
  dir.WriteFile("TIME.DAT", "123\r\n456\r\n");
  // The key makes the editor draw a second time before the script runs out, which accounts for the
  // two opens expected below.
  t.console.Type("3");
  DrawOnly();
  EXPECT_EQ(timeOpens, 2);
  EXPECT_TRUE(timeAlwaysLocked);
  EXPECT_FALSE(dir.Exists("TIME.DAX"));
  // Only the first line counts, and of its 123 just two characters are shown.
  EXPECT_EQ(RowText(7), Row({{6, "    Last Time On       : 65535"}, {40, "    Last Resurrection: 12"}}));

  // The new content must appear at the next drawing, so the value cannot be one kept from an
  // earlier read.
  dir.WriteFile("TIME.DAT", "9\r\n");
  DrawOnly();
  EXPECT_EQ(RowText(7), Row({{6, "    Last Time On       : 65535"}, {40, "    Last Resurrection: 9"}}));
}

TEST_F(ExtendedInfoFixture, EachKeyChangesItsFieldAndSaves) {
  const std::string clear(1, static_cast<char>(kCtrlU));
  const std::string enter(1, static_cast<char>(kEnter));
  struct Case {
    std::string keys;
    NumberField f;
    std::int32_t before, after;
  };
  // Yes is not the same value for every flag. Keys 1 and 8 take the 7 and the 3 as yes and store
  // 0; key 3 does not take 7 as yes, so it stores 1; key 7 does not take 2 as yes, so it stores 5.
  // The number cases clear the offered default before typing, and Escape at the prompt keeps the
  // old 2.
  const std::vector<Case> cases = {
      {"1", field::HighSpirits, 1, 0},
      {"1", field::HighSpirits, 0, 1},
      {"1", field::HighSpirits, 7, 0},  // shown as yes, so switched off
      {"3", field::HasHorse, 7, 1},
      {"3", field::HasHorse, 1, 0},
      {"7", field::WeirdForestEvent, 5, 0},
      {"7", field::WeirdForestEvent, 2, 5},
      {"8", field::OnNow, 0, 1},
      {"8", field::OnNow, 3, 0},  // shown as yes, so switched off
      {"2" + clear + "250" + enter, field::WarriorKills, 1234, 250},
      {"4" + clear + "32000" + enter, field::GamesWon, 3, 32000},
      {"5" + clear + "0" + enter, field::TimesLaid, 12, 0},
      {"6\x1b", field::Kids, 2, 2},
  };
  // The operator has read the online advisory for this player already; it
  // has tests of its own.
  EditorStateOf(s).onlineAdvisoryShown = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    p.Set(c.f, c.before);
    t.console.Type(c.keys + "q");
    RunCommand(s, '$');
    EXPECT_EQ(p.Get(c.f), c.after);
    // Comparing the whole record, not just the changed field, also catches a change that reached
    // memory but not the file.
    EXPECT_EQ(dir.ReadPlayer(1), p);
  }
  // The extended screen's title spells Korvax in mixed case, so finding the capitals shows that
  // the main screen was drawn again.
  EXPECT_NE(RowText(1).find("KORVAX"), std::string::npos);
  // The toggles run before this open no dialog, so the first one recorded belongs to key 2.
  EXPECT_EQ(t.dialogs[0].title, " Kills Change ");
  EXPECT_EQ(t.dialogs[0].text, "Enter # of player Kills (0-32000)?");
}

// Escape leaves as Q does; "?" and F1 list the screen's keys over it and
// give it back as it was.
TEST_F(ExtendedInfoFixture, EscapeLeavesAndQuestionMarkListsTheKeys) {
  DrawOnly();
  const VirtualScreen drawn = s.Screen();
  // The first Escape closes the help box and the second leaves the screen. With no keys pending
  // afterwards, both must have been read.
  for (Key help : {Key::Char('?'), Key::FunctionKey(1)}) {
    t.console.Push(help);
    t.console.Push(Key::Char(kEscape));
    t.console.Push(Key::Char(kEscape));
    EXPECT_EQ(ExtendedInfoEditor(s), Redraw::Screen);
    EXPECT_EQ(t.console.PendingKeys(), 0u);
    ASSERT_FALSE(t.dialogs.empty());
    EXPECT_EQ(t.dialogs.back().title, " Extended Info Keys ");
    const std::string& text = t.dialogs.back().text;
    EXPECT_NE(text.find("|6                   # of Kids|"), std::string::npos) << text;
    EXPECT_NE(text.find("|Q or Esc            Save and Exit"), std::string::npos);
  }
  // The box closed onto the screen as drawn: read it back before leaving.
  t.console.Type("?");
  t.console.Push(Key::Char(kEnter));
  DrawOnly();
  for (int row = 1; row <= VirtualScreen::kRows; ++row) EXPECT_EQ(RowText(row), drawn.RowText(row)) << row;
  EXPECT_EQ(dir.ReadPlayer(1), p);
}

// The flags start in opposite states, so a key that set both on or both off would fail here.
TEST_F(ExtendedInfoFixture, KeyNineFlipsBothFlagsEachByItsOwnRule) {
  p.Set(field::HighSpirits, 1);
  p.Set(field::WeirdForestEvent, 0);
  t.console.Type("9Q");
  RunCommand(s, '$');
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::HighSpirits), 0);
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::WeirdForestEvent), kFlagYes);
}

TEST_F(ExtendedInfoFixture, KeyARepairsTheStats) {
  // An in-range change not yet saved reaches the file with the repair's save.
  p.Set(field::Charm, 44);
  // With every stat in range the repair opens no dialog, so the script has no key to close one.
  t.console.Type("aq");
  RunCommand(s, '$');
  EXPECT_TRUE(t.dialogs.empty());
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::Charm), 44);

  p.Set(field::Gems, -3);
  // The x must have no effect, as the single dialog below confirms. The Enter that follows closes
  // the advisory shown by the repair, which puts 20 in place of -3 rather than cutting it to zero.
  t.console.Type("xA");
  t.console.Push(Key::Char(kEnter));
  t.console.Type("Q");
  RunCommand(s, '$');
  ASSERT_EQ(t.dialogs.size(), 1u);
  EXPECT_EQ(t.dialogs[0].title, "Advisory:");
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::Gems), 5 * 4);
}

}  // namespace
}  // namespace korvax
