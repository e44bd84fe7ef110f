#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "terminal/virtual_screen.h"

namespace korvax {

// Turns screens into the bytes that bring a terminal from what it shows to
// what it should show. It remembers what it last sent (cells, colours,
// cursor) and sends only what differs; when most of the screen changes, a
// clear and a fresh drawing is sent instead, whichever is shorter. The
// colours stay set from one screen to the next, so a typed character costs
// little more than itself.
//
// It knows no terminal library: the terminal's control strings come in
// through Controls, so it can be tried on a model terminal.
class TerminalPainter {
 public:
  // How a cell is drawn. Colours are terminal colour numbers; -1 is the
  // terminal's own default, as after a reset of the attributes.
  struct Style {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Style&) const = default;
  };

  struct Cell {
    std::uint8_t ch = ' ';
    Style style;
    bool operator==(const Cell&) const = default;
  };

  static constexpr int kColumns = VirtualScreen::kColumns;
  static constexpr int kRows = VirtualScreen::kRows;
  using Frame = std::array<Cell, kColumns * kRows>;

  // Rows and columns count from 0 here, as terminals address them.
  struct Controls {
    std::function<std::string(int row, int column)> moveTo;
    // Within the row; either may be missing (empty).
    std::function<std::string(int column)> moveToColumn;
    std::function<std::string(int row)> moveToRow;
    std::string left;
    // Moves by n cells, never past an edge; any may be missing.
    std::function<std::string(int n)> leftBy;
    std::function<std::string(int n)> rightBy;
    std::function<std::string(int n)> upBy;
    std::function<std::string(int n)> downBy;
    // Sets the colours given; a colour of -1 is left as it is.
    std::function<std::string(int fg, int bg)> setColors;
    std::string clearScreen;
    // Blanks the rest of the row in the background colour; may be empty.
    std::string clearToLineEnd;
    // Blanks n cells from the cursor on in the background colour and leaves
    // the cursor where it is; may be missing.
    std::function<std::string(int n)> erase;
    // Writes the one-byte character n times; may be missing.
    std::function<std::string(char ch, int n)> repeat;
    std::string resetAttributes;
    std::string bold;
    std::string blink;
    std::string reverse;
    std::string showCursor;
    std::string hideCursor;
    // Two attribute settings as one, where the terminal takes them so;
    // missing means one after the other.
    std::function<std::string(const std::string& first, const std::string& second)> joinSettings;
    // A clear fills the screen with the background colour set at the time.
    bool clearKeepsBackground = false;
    // Writing the bottom right cell scrolls the whole screen up.
    bool lastCellScrolls = false;
    // The bytes the terminal shows for each screen byte.
    std::array<std::string, 256> glyphs;
    // The style of an empty cell, which the screen outside 80x25 takes.
    Style blank;
  };

  struct Cursor {
    int row = 0;
    int column = 0;
    bool visible = true;
  };

  struct Text {
    int row;
    int column;
    std::string text;
  };

  explicit TerminalPainter(Controls controls) : controls_(std::move(controls)) {}

  // The bytes that show `frame` with the cursor at `cursor` on a terminal of
  // the given size (at least 80x25).
  std::string Paint(const Frame& frame, Cursor cursor, int rows, int columns);

  // The bytes that clear the terminal and show plain texts, cursor hidden.
  std::string PaintTexts(const std::vector<Text>& texts);

  // Whatever the terminal shows is unknown from now on (it was resized, or
  // something else drew on it): the next Paint draws everything.
  void Forget();

  // The bytes that hand the terminal back with its attributes reset.
  std::string Release();

 private:
  // What the terminal is known to show. A position or cursor state of -1,
  // and a frame or style that is not known, mean nothing can be assumed.
  struct State {
    Frame shown{};
    bool shownKnown = false;
    Style style;
    bool styleKnown = false;
    int row = -1;
    int column = -1;
    int cursorVisible = -1;
  };

  bool Blank(const Cell& cell) const;
  bool LooksSame(const Cell& a, const Cell& b) const;
  bool Fits(const State& state, const Cell& cell) const;
  bool ClearRestOfRow(State& state, const Frame& frame, int row, int column, int columns,
                      std::string& out) const;
  void SetStyle(State& state, const Style& style, std::string& out) const;
  std::string Move(const State& state, int fromRow, int fromColumn, int row, int column) const;
  void MoveTo(State& state, int row, int column, std::string& out) const;
  int RunEnd(const State& state, const Frame& frame, int row, int column, int rows, int columns) const;
  bool PutRun(State& state, const Frame& frame, int row, int column, int end, int columns,
              std::string& out) const;
  void Put(State& state, const Cell& cell, int row, int column, int columns, std::string& out) const;
  void Clear(State& state, std::string& out) const;
  void Differences(State& state, const Frame& frame, int rows, int columns, std::string& out) const;
  void FillOutside(State& state, int rows, int columns, std::string& out) const;
  void PlaceCursor(State& state, Cursor cursor, std::string& out) const;

  Controls controls_;
  State state_;
};

}  // namespace korvax
