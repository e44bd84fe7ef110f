#include "platform/terminal_painter.h"

namespace korvax {
namespace {

// A cell that matches nothing ever painted: what a terminal holds after a
// clear that does not keep the background colour.
constexpr TerminalPainter::Cell kUnknownCell{0, {-2, -2, false, false, false}};

std::size_t Index(int row, int column) {
  return static_cast<std::size_t>(row * TerminalPainter::kColumns + column);
}

}  // namespace

// Of a blank cell only the background shows, unless it is reversed.
bool TerminalPainter::Blank(const Cell& cell) const {
  return !cell.style.reverse && controls_.glyphs[cell.ch] == " ";
}

bool TerminalPainter::LooksSame(const Cell& a, const Cell& b) const {
  return a == b || (Blank(a) && Blank(b) && a.style.bg == b.style.bg);
}

// Whether the cell can be written in the style already set.
bool TerminalPainter::Fits(const State& state, const Cell& cell) const {
  if (!state.styleKnown) return false;
  return cell.style == state.style || (Blank(cell) && !state.style.reverse && cell.style.bg == state.style.bg);
}

void TerminalPainter::SetStyle(State& state, const Style& style, std::string& out) const {
  if (state.styleKnown && state.style == style) return;
  Style& now = state.style;
  // Attributes and default colours can only be had back by a reset.
  bool reset = !state.styleKnown || (now.bold && !style.bold) || (now.blink && !style.blink) ||
               (now.reverse && !style.reverse) || (now.fg >= 0 && style.fg < 0) ||
               (now.bg >= 0 && style.bg < 0);
  if (reset) {
    out += controls_.resetAttributes;
    now = Style{};
    state.styleKnown = true;
  }
  if (style.bold && !now.bold) out += controls_.bold;
  if (style.blink && !now.blink) out += controls_.blink;
  if (style.reverse && !now.reverse) out += controls_.reverse;
  int fg = style.fg != now.fg ? style.fg : -1;
  int bg = style.bg != now.bg ? style.bg : -1;
  if (fg >= 0 || bg >= 0) out += controls_.setColors(fg, bg);
  now = style;
}

void TerminalPainter::MoveTo(State& state, int row, int column, std::string& out) const {
  if (state.row == row && state.column == column) return;
  std::string move = controls_.moveTo(row, column);
  auto consider = [&move](std::string other) {
    if (!other.empty() && other.size() < move.size()) move = std::move(other);
  };
  if (state.row == row && state.column >= 0) {
    if (controls_.moveToColumn) consider(controls_.moveToColumn(column));
    if (column < state.column && !controls_.left.empty()) {
      std::string back;
      for (int c = column; c < state.column && back.size() < move.size(); ++c) back += controls_.left;
      consider(back);
    }
    // Rewriting a few cells that already show what they should is often
    // shorter than the move over them.
    if (column > state.column && state.shownKnown) {
      std::string over;
      for (int c = state.column; c < column && over.size() < move.size(); ++c) {
        const Cell& cell = state.shown[Index(row, c)];
        if (!Fits(state, cell)) {
          over = move;
          break;
        }
        over += controls_.glyphs[cell.ch];
      }
      consider(over);
    }
  }
  out += move;
  state.row = row;
  state.column = column;
}

void TerminalPainter::Put(State& state, const Cell& cell, int row, int column, int columns,
                          std::string& out) const {
  MoveTo(state, row, column, out);
  if (!Fits(state, cell)) SetStyle(state, cell.style, out);
  out += controls_.glyphs[cell.ch];
  state.column = column + 1;
  // At the right edge the terminal may wrap at once or at the next
  // character; the next cell is reached by a move either way.
  if (state.column >= columns) state.row = state.column = -1;
}

void TerminalPainter::Clear(State& state, std::string& out) const {
  // The base style first: a clear may fill the screen with its background.
  SetStyle(state, controls_.blank, out);
  out += controls_.clearScreen;
  state.row = state.column = 0;
  state.shown.fill(controls_.clearKeepsBackground ? Cell{' ', controls_.blank} : kUnknownCell);
  state.shownKnown = true;
}

void TerminalPainter::Differences(State& state, const Frame& frame, int rows, int columns,
                                  std::string& out) const {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = frame[Index(row, column)];
      if (LooksSame(state.shown[Index(row, column)], cell)) continue;
      if (ClearRestOfRow(state, frame, row, column, columns, out)) break;
      if (controls_.lastCellScrolls && row == rows - 1 && column == columns - 1) continue;
      Put(state, cell, row, column, columns, out);
      state.shown[Index(row, column)] = cell;
    }
  }
}

// A row that ends in blanks is cleared to its end when that is shorter than
// writing the blanks that changed. The clear reaches the terminal's right
// edge, so beyond column 80 only the empty cell's background will do.
bool TerminalPainter::ClearRestOfRow(State& state, const Frame& frame, int row, int column, int columns,
                                     std::string& out) const {
  if (!controls_.clearKeepsBackground || controls_.clearToLineEnd.empty()) return false;
  const Cell& first = frame[Index(row, column)];
  if (!Blank(first)) return false;
  if (columns > kColumns && !LooksSame(first, Cell{' ', controls_.blank})) return false;
  std::size_t changed = 0;
  for (int c = column; c < kColumns; ++c) {
    const Cell& cell = frame[Index(row, c)];
    if (!Blank(cell) || cell.style.bg != first.style.bg) return false;
    if (!LooksSame(state.shown[Index(row, c)], cell)) ++changed;
  }
  if (changed <= controls_.clearToLineEnd.size()) return false;
  MoveTo(state, row, column, out);
  if (!Fits(state, first)) SetStyle(state, first.style, out);
  out += controls_.clearToLineEnd;
  for (int c = column; c < kColumns; ++c) state.shown[Index(row, c)] = Cell{' ', state.style};
  return true;
}

// Without a clear that keeps the background, a terminal larger than the
// screen gets its empty cells written one by one, so that all of it shows
// the same background.
void TerminalPainter::FillOutside(State& state, int rows, int columns, std::string& out) const {
  if (controls_.clearKeepsBackground) return;
  const Cell blank{' ', controls_.blank};
  for (int row = 0; row < rows; ++row) {
    for (int column = row < kRows ? kColumns : 0; column < columns; ++column) {
      if (controls_.lastCellScrolls && row == rows - 1 && column == columns - 1) continue;
      Put(state, blank, row, column, columns, out);
    }
  }
}

void TerminalPainter::PlaceCursor(State& state, Cursor cursor, std::string& out) const {
  if (!cursor.visible) return;
  MoveTo(state, cursor.row, cursor.column, out);
  if (state.cursorVisible != 1) out += controls_.showCursor;
  state.cursorVisible = 1;
}

std::string TerminalPainter::Paint(const Frame& frame, Cursor cursor, int rows, int columns) {
  std::string start;
  // Hidden before the drawing, so that it never runs across the screen.
  if (!cursor.visible && state_.cursorVisible != 0) {
    start = controls_.hideCursor;
    state_.cursorVisible = 0;
  }
  State redrawn = state_;
  std::string whole = start;
  Clear(redrawn, whole);
  FillOutside(redrawn, rows, columns, whole);
  Differences(redrawn, frame, rows, columns, whole);
  PlaceCursor(redrawn, cursor, whole);
  if (state_.shownKnown) {
    State changed = state_;
    std::string changes = start;
    Differences(changed, frame, rows, columns, changes);
    PlaceCursor(changed, cursor, changes);
    if (changes.size() <= whole.size()) {
      state_ = changed;
      return changes;
    }
  }
  state_ = redrawn;
  return whole;
}

std::string TerminalPainter::PaintTexts(const std::vector<Text>& texts) {
  std::string out;
  if (state_.cursorVisible != 0) out += controls_.hideCursor;
  state_.cursorVisible = 0;
  Clear(state_, out);
  for (const Text& text : texts) {
    MoveTo(state_, text.row, text.column, out);
    out += text.text;
    state_.row = state_.column = -1;
  }
  Forget();
  return out;
}

void TerminalPainter::Forget() {
  state_.shownKnown = false;
  state_.row = state_.column = -1;
}

std::string TerminalPainter::Release() {
  std::string out = controls_.resetAttributes;
  state_ = State{};
  return out;
}

}  // namespace korvax
