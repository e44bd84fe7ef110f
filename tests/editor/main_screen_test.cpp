/*
 * Checks what the main screen draws and how its keys move between players, against real player
 * files in a temporary game directory. A test writes the file, sets CurrentIndex if it needs
 * another record than the first, and loads that record before drawing or sending keys. RunCommand
 * carries out one command directly, while EditorLoop takes keys queued on the headless console and
 * needs a final q to return. Results are read back from the session, the virtual screen and the
 * file.
 */
#include "editor/main_screen.h"

#include <gtest/gtest.h>

#include "playerdb/record_access.h"
#include "support/game_dir.h"
#include "support/screen_rows.h"

namespace korvax {
namespace {

using testing::Centered;
using testing::MakePlayer;
using testing::Row;
using testing::TempGameDir;
using testing::TestSession;

// The order of the members matters: the session is built from dir, and s refers into t, so each
// must exist before the next.
struct MainScreenFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;

  // The number in each name is the record's index from 0, so a nickname tells which record was
  // loaded; the screen counts the same records from 1.
  void WritePlayers(int count) {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < count; ++i) players.push_back(MakePlayer("Nick" + std::to_string(i), "Real " + std::to_string(i)));
    dir.WritePlayers(players);
  }
  // Offsets in this string start at 0 and screen columns at 1, so substr(46, ...) begins at column
  // 47, where the right-hand items start.
  std::string RowText(int row) { return s.Screen().RowText(row); }
};

TEST_F(MainScreenFixture, DrawsEveryRowAtItsColumns) {
  WritePlayers(3);
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
  EXPECT_EQ(RowText(1), Centered("**  Quillmar KORVAX LORD Tharnel Utility v" KORVAX_VERSION " **"));
  EXPECT_EQ(RowText(2), Centered("LORD Account Number: 1 of 3 players."));
  EXPECT_EQ(RowText(3), Row({{3, "(1) Real Name    :"}, {21, "Real 0"}, {47, "(2) Level           : "}, {69, "4"}}));
  EXPECT_EQ(RowText(4), Row({{3, "(3) Nickname     :"}, {21, "Nick0"}, {47, "(4) Hit Points      : "}, {69, "100"}}));
  EXPECT_EQ(RowText(8), Row({{3, "(A) Skill Class  :"}, {21, "Death Knight Skills"}, {47, "(B) Sex of Player   : "}, {69, "Male"}}));
  EXPECT_EQ(RowText(11), Row({{3, "(G) Charm        :"}, {21, "10"}, {47, "(H) Seen Violet?    : "}, {69, "No!"}}));
  EXPECT_EQ(RowText(14), Row({{3, "(M) Gold in Hand :$"}, {22, "1,500"}, {47, "(N) Asleep at Inn?  : "}, {69, "No!"}}));
  EXPECT_EQ(RowText(16), Row({{3, "(R) Warrior Skills:"}, {22, "8"}, {47, "(S) Warrior Uses    : "}, {69, "3"}}));
  EXPECT_EQ(RowText(19), Row({{3, "(Z) Married To    :"}, {22, "-1 Nobody!"}, {47, "(@) Seen Dragon?    : "}, {69, "No!"}}));
  EXPECT_EQ(RowText(20), Row({{24, "(#) \"Clean Slate\" Player Reset"}}));
  EXPECT_EQ(RowText(21), Row({{3, "(X) Delete Player    (Y) Search By Name    ($) Extended Info"}}));
  EXPECT_EQ(RowText(22), Row({{3, "(]) Advance One      ([) Back Up One       (*) New Day For Player"}}));
  EXPECT_EQ(RowText(23), Row({{3, "    Input key to change, or Q to quit and save."}}));
  // Colors: the key letter light cyan in light red brackets, the value yellow.
  EXPECT_EQ(s.Screen().At(3, 3).attr, 0x0C);
  // At takes the column first, then the row: column 4 of row 3 is the 1 in "(1)", and column 21 of
  // row 4 is the first letter of Nick0.
  EXPECT_EQ(s.Screen().At(4, 3).attr, 0x0B);
  EXPECT_EQ(s.Screen().At(21, 4).attr, 0x0E);
}

TEST_F(MainScreenFixture, ItemHLabelFollowsTheSex) {
  WritePlayers(1);
  LoadCurrentPlayer(s);
  // This changes the record in memory only; the drawing takes the sex from there, not from the
  // file.
  s.CurrentPlayer.Set(field::SexOfPlayer, kFemale);
  DrawEditorScreen(s);
  EXPECT_EQ(RowText(11).substr(46, 22), "(H) Seen the Bard?  : ");
  // A value that is neither sex keeps the label of the drawing before.
  s.CurrentPlayer.Set(field::SexOfPlayer, 1);
  DrawEditorScreen(s);
  EXPECT_EQ(RowText(11).substr(46, 22), "(H) Seen the Bard?  : ");
}

TEST_F(MainScreenFixture, ALongRealNameIsCutVisuallyByTheRightItem) {
  WritePlayers(1);
  LoadCurrentPlayer(s);
  s.CurrentPlayer.SetText(field::RealName, std::string(50, 'n'));
  DrawEditorScreen(s);
  // The name starts at column 21 and the right item at column 47, so 47 - 21 = 26 of the 50
  // letters stay visible.
  EXPECT_EQ(RowText(3).substr(20, 26), std::string(26, 'n'));
  EXPECT_EQ(RowText(3).substr(46, 9), "(2) Level");
}

TEST_F(MainScreenFixture, PagingWrapsAtBothEnds) {
  WritePlayers(12);
  s.CurrentIndex = 11;
  LoadCurrentPlayer(s);
  // With 12 records the index goes from 11 to 0, back to 11, then to 10. RunCommand also redraws,
  // so the header row is checked without a separate drawing.
  RunCommand(s, ']');
  EXPECT_EQ(s.CurrentIndex, 0);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Nick0");
  EXPECT_EQ(RowText(2), Centered("LORD Account Number: 1 of 12 players."));
  RunCommand(s, '[');
  EXPECT_EQ(s.CurrentIndex, 11);
  EXPECT_EQ(RowText(2), Centered("LORD Account Number: 12 of 12 players."));
  RunCommand(s, '[');
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Nick10");
}

TEST_F(MainScreenFixture, OneRecordPagesOntoItself) {
  WritePlayers(1);
  LoadCurrentPlayer(s);
  RunCommand(s, ']');
  EXPECT_EQ(s.CurrentIndex, 0);
  RunCommand(s, '[');
  EXPECT_EQ(s.CurrentIndex, 0);
}

TEST_F(MainScreenFixture, PagingStaysWithinTheFirst255Records) {
  WritePlayers(300);
  s.CurrentIndex = 254;
  LoadCurrentPlayer(s);
  // Index 254 is the last one paging reaches, although the file holds indexes up to 299; both
  // directions wrap there as if the file ended.
  RunCommand(s, ']');
  EXPECT_EQ(s.CurrentIndex, 0);
  RunCommand(s, '[');
  EXPECT_EQ(s.CurrentIndex, 254);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Nick254");
}

TEST_F(MainScreenFixture, HomeAndEndGoToTheFirstAndTheLastPlayer) {
  WritePlayers(12);
  s.CurrentIndex = 5;
  LoadCurrentPlayer(s);
  // Home and End arrive as special keys, not characters, so they are sent through the loop.
  t.console.Push(Key::Special(KeyKind::End));
  t.console.Type("q");
  EditorLoop(s);
  EXPECT_EQ(s.CurrentIndex, 11);
  EXPECT_EQ(RowText(2), Centered("LORD Account Number: 12 of 12 players."));
  t.console.Push(Key::Special(KeyKind::Home));
  t.console.Type("q");
  EditorLoop(s);
  EXPECT_EQ(s.CurrentIndex, 0);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Nick0");
}

// "?" and F1 open the list of keys over the screen; Enter or Escape closes
// it and the screen is as it was, cell for cell. The keys hold no command of
// their own among the screen's.
TEST_F(MainScreenFixture, QuestionMarkAndF1ListTheKeysAndGiveTheScreenBack) {
  WritePlayers(3);
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
  // A copy, since the loop goes on to draw over the live screen.
  const VirtualScreen drawn = s.Screen();
  const std::string file = dir.ReadFile("PLAYER.DAT");
  for (Key help : {Key::Char('?'), Key::FunctionKey(1)}) {
    for (std::uint8_t close : {kEnter, kEscape}) {
      // Dialogs add up over the four runs, so the list is emptied for the count of one to hold in
      // each.
      t.dialogs.clear();
      t.console.Push(help);
      t.console.Push(Key::Char(close));
      t.console.Type("q");
      EditorLoop(s);
      ASSERT_EQ(t.dialogs.size(), 1u);
      EXPECT_EQ(t.dialogs[0].title, " Main Screen Keys ");
      EXPECT_NE(t.dialogs[0].text.find("|X                   Delete Player|"), std::string::npos) << t.dialogs[0].text;
      EXPECT_NE(t.dialogs[0].text.find("|Home or <           the first player|"), std::string::npos);
      for (int row = 1; row <= VirtualScreen::kRows; ++row)
        for (int col = 1; col <= VirtualScreen::kColumns; ++col)
          ASSERT_EQ(s.Screen().At(col, row), drawn.At(col, row)) << col << "," << row;
    }
  }
  EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), file);
  // Nothing may be left beside the player file once the loop has ended.
  EXPECT_EQ(testing::GameEntries(dir), std::vector<std::string>{"PLAYER.DAT"});
}

// A Clean Slate shows the reset stats before its closing words and leaves
// the screen to the loop as they are read over it: the drawing it shows
// them with is the one the loop lends it, none before the loop starts.
TEST_F(MainScreenFixture, TheLoopLendsItsDrawingToTheCommandsBelowTheEditor) {
  WritePlayers(1);
  LoadCurrentPlayer(s);
  s.MainScreenPainter = nullptr;
  // The keys between # and q answer the command's prompts; were one left over or missing, the
  // final q would not end the loop as planned.
  t.console.Type("#\ry1\r\r\rq");
  EditorLoop(s);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  // MakePlayer gives level 4, so a 1 read from the file proves that the reset ran and was saved.
  ASSERT_EQ(dir.ReadPlayer(0).Get(field::Level), 1);
  ASSERT_FALSE(t.dialogs.empty());
  EXPECT_EQ(t.dialogs.back().title, " Clean Slate Note: ");
  EXPECT_EQ(RowText(3), Row({{3, "(1) Real Name    :"}, {21, "Real 0"}, {47, "(2) Level           : "}, {69, "1"}}));
}

TEST_F(MainScreenFixture, TheLoopPagesByKeysAndQuitsOnQ) {
  WritePlayers(3);
  LoadCurrentPlayer(s);
  t.console.Push(Key::Special(KeyKind::PageDown));
  // PageDown moves from index 0 to 1 and ] to 2; the ! is consumed without moving, and q ends the
  // loop.
  t.console.Type("]!q");
  EditorLoop(s);
  EXPECT_EQ(s.CurrentIndex, 2);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

}  // namespace
}  // namespace korvax
