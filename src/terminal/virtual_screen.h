#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvax {

// The 80x25 PC text screen that all drawing goes to. Columns and rows are
// counted from 1, as on the DOS console. Each cell holds a CP437 byte and a
// PC attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
class VirtualScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
  };

  VirtualScreen();

  // Writes at the cursor with the current attribute and advances it; past
  // column 80 the text wraps, and past row 25 the screen scrolls.
  void Write(std::string_view bytes);
  void WriteChar(std::uint8_t ch);
  void LineEnd();
  void ClearScreen();
  void ClearToLineEnd();

  // Moves outside the screen are ignored, as the console ignores them.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }

  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t attr) { attr_ = attr; }
  // Foreground 0-15; values of 16 and more add blink, as the DOS console does.
  void SetForeground(int color);
  void SetBackground(int color);

  // Column 1-80, row 1-25; any other cell throws std::out_of_range.
  const Cell& At(int column, int row) const;
  Cell& At(int column, int row);
  // The characters of one row (80 bytes), for tests and for saving boxes.
  std::string RowText(int row) const;

 private:
  static std::size_t CellIndex(int column, int row);
  void Scroll();

  std::array<Cell, kColumns * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
};

}  // namespace korvax
