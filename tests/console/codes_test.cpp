/*
 * Runs texts with back-quote and tilde codes through the functions that strip, translate or write
 * them, then reads cells, colors and cursor back from a headless screen. Screen columns count from
 * 1 but the string of RowText from 0, so column 10 is index 9.
 */
#include "console/codes.h"

#include <gtest/gtest.h>

#include "terminal/headless_console.h"

namespace korvax {
namespace {

struct CodesFixture : ::testing::Test {
  HeadlessConsole console;
  Session s{console};
  void SetUp() override { s.TranslationOn = true; }
  VirtualScreen& screen() { return s.Screen(); }
};

TEST_F(CodesFixture, StripCodesGivesTheVisibleText) {
  // A code cut short goes with the digits it has, as in "~X0". A tilde before no code goes alone
  // and leaves the letter after it.
  struct Case {
    std::string_view text;
    std::string_view visible;
  } cases[] = {
      {"`%Hello", "Hello"},
      {"~x03`@(`!1`@) `%Real Name", "(1) Real Name"},
      {"a~Qb", "aQb"},
      {"`B", ""},
      {"x`b", "x"},
      {"`Q", "Q"},
      {"`", ""},
      {"``Q", "Q"},
      {"~C1Ehi~Z", "hi"},
      {"~B2~F4ok~W", "ok"},
      {"~X0", ""},
      {"end~", "end"},
      {"~C", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripCodes(s, c.text), c.visible) << c.text;
}

// Codes cut short by the end of the text, and tildes before no code, write
// nothing of their own: the screen shows just what StripCodes gives.
TEST_F(CodesFixture, RenderCodesWritesWhatStripCodesShows) {
  for (std::string_view text :
       {"`%Hello", "a~Qb", "`B", "x`b", "`Q", "`", "``Q", "~C1Ehi~Z", "end~", "~", "~C", "~C1", "~X5", "~F", "a~~b"}) {
    HeadlessConsole fresh;
    Session r{fresh};
    r.TranslationOn = true;
    WriteCodes(r, text);
    std::string visible = StripCodes(r, text);
    EXPECT_EQ(fresh.Screen().RowText(1), visible + std::string(80 - visible.size(), ' ')) << text;
  }
}

TEST_F(CodesFixture, TranslationOffLeavesBackQuotesAsText) {
  s.TranslationOn = false;
  EXPECT_EQ(StripCodes(s, "`%Hi"), "`%Hi");
}

TEST_F(CodesFixture, TranslationNeverGrowsPast255) {
  std::string text(200, 'a');
  // 200 letters and 30 two-byte codes make 260 bytes even before translation, so the result has to
  // be cut to 255.
  for (int i = 0; i < 30; ++i) text += "`%";
  EXPECT_EQ(TranslateGameCodes(text).size(), 255u);
}

TEST_F(CodesFixture, ColorCodesSetTheAttribute) {
  // The high digit is the background, the low one the text color. ~F4 on 0x9E gives 0x14, dropping
  // the top bit of the background digit too; ~B2 on 0x9E gives 0xAE and keeps it.
  struct Case {
    std::string_view text;
    std::uint8_t attr;
  } cases[] = {
      {"`%H", 0x0F},
      {"~C1EH", 0x1E},
      {"~C9EH", 0x9E},
      {"~C9E~F4H", 0x14},
      {"~C9E~F4~B2H", 0x24},
      {"~C9E~B2H", 0xAE},
      {"`0H", 0x0A},
  };
  for (const auto& c : cases) {
    screen().MoveCursor(1, 1);
    WriteCodes(s, c.text);
    EXPECT_EQ(screen().At(1, 1).ch, 'H') << c.text;
    EXPECT_EQ(screen().At(1, 1).attr, c.attr) << c.text;
  }
}

TEST_F(CodesFixture, CursorCodesMoveWithinTheScreenOnly) {
  screen().MoveCursor(10, 5);
  WriteCodes(s, "~x03A");
  EXPECT_EQ(screen().At(3, 5).ch, 'A');
  screen().MoveCursor(10, 5);
  // Column 0, the non-number AB and row 99 are each swallowed without a move, so B, C and D land
  // side by side in columns 10 to 12.
  WriteCodes(s, "~X00B~XABC~Y99D");
  EXPECT_EQ(screen().RowText(5).substr(9, 3), "BCD");
  WriteCodes(s, "~Y07E");
  EXPECT_EQ(screen().At(13, 7).ch, 'E');
}

TEST_F(CodesFixture, ClearCodesUseTheCurrentColors) {
  screen().Write("xxxxx");
  screen().MoveCursor(2, 1);
  // ~Z clears from the cursor on, so the x in column 1 stays.
  WriteCodes(s, "~C40~Z");
  EXPECT_EQ(screen().RowText(1).substr(0, 3), "x  ");
  EXPECT_EQ(screen().At(3, 1).attr, 0x40);
  WriteCodes(s, "~W");
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 1);
  EXPECT_EQ(screen().At(1, 1).ch, ' ');
}

TEST_F(CodesFixture, RenderCodesWritesNothingForPlainText) {
  screen().MoveCursor(1, 1);
  EXPECT_EQ(RenderCodes(s, "plain"), "plain");
  EXPECT_EQ(screen().At(1, 1).ch, ' ');
  // An empty result means the text is already on the screen; plain text comes back unwritten and
  // is left to the caller.
  EXPECT_EQ(RenderCodes(s, "`%styled"), "");
  EXPECT_EQ(screen().RowText(1).substr(0, 6), "styled");
}

TEST_F(CodesFixture, CenteringFollowsTheVisibleLength) {
  screen().MoveCursor(1, 3);
  // The 70 visible letters leave 10 columns free, and half of that gives column 5; the color code
  // does not count.
  WriteCodesCentered(s, "`%" + std::string(70, 'a'));
  EXPECT_EQ(screen().At(5, 3).ch, 'a');
  EXPECT_EQ(screen().At(4, 3).ch, ' ');
  EXPECT_EQ(screen().CursorRow(), 4);
  screen().MoveCursor(3, 6);
  // 81 letters cannot be centered in 80 columns, so the text starts where the cursor stands, at
  // column 3.
  WriteCodesCentered(s, std::string(81, 'b'));
  EXPECT_EQ(screen().At(3, 6).ch, 'b');
  EXPECT_EQ(screen().At(2, 6).ch, ' ');
}

TEST_F(CodesFixture, WriteCodesAtAndBlankLines) {
  WriteCodesAt(s, 69, 4, "`$1,234");
  EXPECT_EQ(screen().RowText(4).substr(68, 5), "1,234");
  BlankLines(s, 0);
  EXPECT_EQ(screen().CursorRow(), 4);
  BlankLines(s, 2);
  EXPECT_EQ(screen().CursorRow(), 6);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

}  // namespace
}  // namespace korvax
