#include "terminal/terminal_painter.h"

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
  std::string setting;
  auto add = [this, &setting](const std::string& part) {
    if (part.empty()) return;
    setting = controls_.joinSettings && !setting.empty() ? controls_.joinSettings(setting, part) : setting + part;
  };
  // Attributes and default colours can only be had back by a reset.
  bool reset = !state.styleKnown || (now.bold && !style.bold) || (now.blink && !style.blink) ||
               (now.reverse && !style.reverse) || (now.fg >= 0 && style.fg < 0) ||
               (now.bg >= 0 && style.bg < 0);
  if (reset) {
    add(controls_.resetAttributes);
    now = Style{};
    state.styleKnown = true;
  }
  if (style.bold && !now.bold) add(controls_.bold);
  if (style.blink && !now.blink) add(controls_.blink);
  if (style.reverse && !now.reverse) add(controls_.reverse);
  int fg = style.fg != now.fg ? style.fg : -1;
  int bg = style.bg != now.bg ? style.bg : -1;
  if (fg >= 0 || bg >= 0) add(controls_.setColors(fg, bg));
  out += setting;
  now = style;
}

// The shortest way from one known position to another: straight there, or
// along the column and then along the row.
std::string TerminalPainter::Move(const State& state, int fromRow, int fromColumn, int row, int column) const {
  std::string move = controls_.moveTo(row, column);
  if (fromRow < 0 || fromColumn < 0) return move;
  auto shorter = [](std::string& best, std::string other) {
    if (!other.empty() && (best.empty() || other.size() < best.size())) best = std::move(other);
  };
  std::string vertical;
  if (row != fromRow) {
    if (controls_.moveToRow) shorter(vertical, controls_.moveToRow(row));
    if (row < fromRow && controls_.upBy) shorter(vertical, controls_.upBy(fromRow - row));
    if (row > fromRow && controls_.downBy) shorter(vertical, controls_.downBy(row - fromRow));
    if (vertical.empty() || vertical.size() >= move.size()) return move;
  }
  if (column == fromColumn) {
    shorter(move, vertical);
    return move;
  }
  std::size_t room = move.size() - vertical.size();
  std::string horizontal;
  if (controls_.moveToColumn) shorter(horizontal, controls_.moveToColumn(column));
  if (column < fromColumn) {
    if (controls_.leftBy) shorter(horizontal, controls_.leftBy(fromColumn - column));
    if (!controls_.left.empty()) {
      std::string back;
      for (int c = column; c < fromColumn && back.size() < room; ++c) back += controls_.left;
      shorter(horizontal, back);
    }
  } else {
    if (controls_.rightBy) shorter(horizontal, controls_.rightBy(column - fromColumn));
    // Rewriting a few cells that already show what they should is often
    // shorter than the move over them.
    if (state.shownKnown) {
      std::string over;
      for (int c = fromColumn; c < column && over.size() < room; ++c) {
        const Cell& cell = state.shown[Index(row, c)];
        if (!Fits(state, cell)) {
          over.clear();
          break;
        }
        over += controls_.glyphs[cell.ch];
      }
      if (over.size() < room) shorter(horizontal, over);
    }
  }
  if (!horizontal.empty()) shorter(move, vertical + horizontal);
  return move;
}

void TerminalPainter::MoveTo(State& state, int row, int column, std::string& out) const {
  if (state.row == row && state.column == column) return;
  out += Move(state, state.row, state.column, row, column);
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
      int end = RunEnd(state, frame, row, column, rows, columns);
      if (PutRun(state, frame, row, column, end, columns, out)) {
        column = end - 1;
        continue;
      }
      Put(state, cell, row, column, columns, out);
      state.shown[Index(row, column)] = cell;
    }
  }
}

// Where the cells that look like the one at `column` stop changing: one past
// the last changed one, never into the cell whose writing scrolls.
int TerminalPainter::RunEnd(const State& state, const Frame& frame, int row, int column, int rows,
                            int columns) const {
  const Cell& first = frame[Index(row, column)];
  int end = column + 1;
  for (int c = column + 1; c < kColumns && LooksSame(frame[Index(row, c)], first); ++c) {
    if (controls_.lastCellScrolls && row == rows - 1 && c == columns - 1) break;
    if (!LooksSame(state.shown[Index(row, c)], frame[Index(row, c)])) end = c + 1;
  }
  return end;
}

// A run of one character in one look goes out as a repeat, or as an erase
// when it is blank, if either is shorter than the characters themselves.
bool TerminalPainter::PutRun(State& state, const Frame& frame, int row, int column, int end, int columns,
                             std::string& out) const {
  const Cell& first = frame[Index(row, column)];
  const std::string& glyph = controls_.glyphs[first.ch];
  int count = end - column;
  std::string best(glyph.size() * static_cast<std::size_t>(count), ' ');
  bool erased = false;
  if (controls_.repeat && glyph.size() == 1) {
    std::string repeated = controls_.repeat(glyph[0], count);
    if (!repeated.empty() && repeated.size() < best.size()) best = std::move(repeated);
  }
  if (controls_.erase && controls_.clearKeepsBackground && Blank(first)) {
    // The erase leaves the cursor behind; the next change may need the move.
    std::string erase = controls_.erase(count);
    if (!erase.empty() && erase.size() + Move(state, row, column, row, end).size() < best.size()) {
      best = std::move(erase);
      erased = true;
    }
  }
  if (best.size() >= glyph.size() * static_cast<std::size_t>(count)) return false;
  MoveTo(state, row, column, out);
  if (!Fits(state, first)) SetStyle(state, first.style, out);
  out += best;
  for (int c = column; c < end; ++c) state.shown[Index(row, c)] = frame[Index(row, c)];
  if (erased) return true;
  state.column = end;
  if (state.column >= columns) state.row = state.column = -1;
  return true;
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
