/*
 * Keeps an 80x25 grid of character and attribute cells with a cursor, the way a DOS console does.
 * Text enters through WriteChar, which stamps each cell with the current attribute and then wraps
 * or scrolls as needed. The cursor is back within 1-80 and 1-25 after each call, so drawing at the
 * cursor does not meet the throw in CellIndex. A colour change affects later writes and blanks,
 * not cells already drawn.
 */
#include "terminal/virtual_screen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korvax {

VirtualScreen::VirtualScreen() { ClearScreen(); }

void VirtualScreen::WriteChar(std::uint8_t ch) {
  At(column_, row_) = Cell{ch, attr_};
  if (++column_ > kColumns) {
    column_ = 1;
    if (++row_ > kRows) {
      row_ = kRows;
      Scroll();
    }
  }
}

void VirtualScreen::Write(std::string_view bytes) {
  for (char c : bytes) WriteChar(static_cast<std::uint8_t>(c));
}

void VirtualScreen::LineEnd() {
  column_ = 1;
  if (++row_ > kRows) {
    row_ = kRows;
    Scroll();
  }
}

void VirtualScreen::Scroll() {
  // The copy runs forwards to a lower position, so the overlap of the two ranges does no harm. The
  // freed bottom row takes the current attribute, and the cursor is left to the callers.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attr_});
}

void VirtualScreen::ClearScreen() {
  cells_.fill(Cell{' ', attr_});
  column_ = 1;
  row_ = 1;
}

void VirtualScreen::ClearToLineEnd() {
  for (int c = column_; c <= kColumns; ++c) At(c, row_) = Cell{' ', attr_};
}

void VirtualScreen::MoveCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void VirtualScreen::SetForeground(int color) {
  // The background bits stay, while blink is set or cleared on each call. Colour 20 on attribute
  // 0x17 gives 0x94: blink, background 1, foreground 4.
  int blink = color >= 16 ? 0x80 : 0;
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x0F) | blink);
}

void VirtualScreen::SetBackground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

std::size_t VirtualScreen::CellIndex(int column, int row) {
  // A cell off the screen is a drawing fault; it fails loudly instead of
  // landing in a neighbouring row or outside the buffer.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) {
    throw std::out_of_range("screen cell " + std::to_string(column) + "," + std::to_string(row) +
                            " is outside 80x25");
  }
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

const VirtualScreen::Cell& VirtualScreen::At(int column, int row) const {
  return cells_[CellIndex(column, row)];
}

VirtualScreen::Cell& VirtualScreen::At(int column, int row) { return cells_[CellIndex(column, row)]; }

std::string VirtualScreen::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(At(c, row).ch));
  return text;
}

}  // namespace korvax
