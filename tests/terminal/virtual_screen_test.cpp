/*
 * Drives the screen through its public calls and checks text, attributes and cursor after each
 * group of steps. Columns and rows count from 1, column first. Within a test, each step builds on
 * the cursor and colors the last one left, so an inserted call can change what later checks see.
 */
#include "terminal/virtual_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvax {
namespace {

// Writing past column 80 wraps to the next row; past row 25, by a line end
// or by the last cell, the screen moves up one row and the new bottom row
// is blank in the colors in force.
TEST(VirtualScreen, WrapsAtColumn80AndScrollsAtRow25) {
  VirtualScreen screen;
  screen.MoveCursor(79, 1);
  screen.Write("abc");
  EXPECT_EQ(screen.RowText(1).substr(78), "ab");
  EXPECT_EQ(screen.At(1, 2).ch, 'c');
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 2);

  screen.MoveCursor(1, 25);
  screen.Write("bottom");
  screen.SetAttribute(0x1E);
  screen.LineEnd();
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 25).attr, 0x1E);
  EXPECT_EQ(screen.At(1, 1).ch, 'c') << "row 2 moved up";
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);

  screen.MoveCursor(80, 25);
  // Filling the last cell scrolls at once, without waiting for another character, so z is already
  // on row 24.
  screen.Write("z");
  EXPECT_EQ(screen.At(80, 24).ch, 'z');
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(VirtualScreen, ColorsClearingAndCursorMoves) {
  VirtualScreen screen;
  screen.SetAttribute(0x9E);
  screen.SetBackground(2);
  EXPECT_EQ(screen.Attribute(), 0xAE) << "background keeps foreground and blink";
  screen.SetForeground(4);
  EXPECT_EQ(screen.Attribute(), 0x24) << "foreground switches blink off";
  // Adding 16 to the color sets the blink bit: 0x24 becomes 0xA4.
  screen.SetForeground(16 + 4);
  EXPECT_EQ(screen.Attribute(), 0xA4);

  screen.Write("keep");
  screen.MoveCursor(3, 1);
  screen.ClearToLineEnd();
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "ke  ");
  EXPECT_EQ(screen.At(80, 1).attr, 0xA4);
  EXPECT_EQ(screen.CursorColumn(), 3);

  // A move with either coordinate out of range is dropped whole, so the cursor stays at 3,1.
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    screen.MoveCursor(column, row);
    EXPECT_EQ(screen.CursorColumn(), 3) << column << "," << row;
    EXPECT_EQ(screen.CursorRow(), 1) << column << "," << row;
  }
  // Reading outside the screen throws instead of being ignored; 81,1 must not spill over into row
  // 2.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {80, 26}}) {
    EXPECT_THROW(screen.At(column, row), std::out_of_range) << column << "," << row;
  }
  EXPECT_THROW(screen.RowText(0), std::out_of_range);
  screen.ClearScreen();
  EXPECT_EQ(screen.At(40, 12), (VirtualScreen::Cell{' ', 0xA4}));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

}  // namespace
}  // namespace korvax
