/*
 * Turns successive screen frames into terminal bytes through a painter, plays those bytes into a
 * small model terminal and compares what the model shows with the frame asked for. ControlsFor
 * gives the painter the control strings a described terminal understands, and ModelTerminal reads
 * exactly those strings back. The painter sends differences, so where both are used, one painter
 * and one model stay paired and the model must be fed each result in order. Where cost matters,
 * the tests compare the bytes or their number instead.
 */
#include "terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvax {
namespace {

using Cell = TerminalPainter::Cell;
using Frame = TerminalPainter::Frame;
using Style = TerminalPainter::Style;

constexpr int kCols = TerminalPainter::kColumns;
constexpr int kRows = TerminalPainter::kRows;

// Glyphs of one byte for printable ASCII, of three for everything else, as
// box characters are in UTF-8.
std::string GlyphOf(int b) {
  if (b >= 0x20 && b < 0x7F) return std::string(1, static_cast<char>(b));
  // A control byte such as 0x1B takes this form too, so no cell can be mistaken for a control.
  // 0xCD becomes EE 83 8D: the top two bits go into the second byte, the low six into the third,
  // and ModelTerminal::Feed joins them again as 3 * 64 + 13 = 205.
  return {'\xEE', static_cast<char>(0x80 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
}

// What one kind of terminal can do. The tests fill it by position, so a field added anywhere but
// at the end shifts the meaning of the braced lists below.
struct Terminal {
  bool bce = true;
  bool withLineClear = true;
  bool lastCellScrolls = false;
  int rows = kRows;
  int cols = kCols;
  bool repeat = false;
  bool erase = false;
  bool relativeMoves = false;
};

// Each escape string built here must end in a letter that Feed searches for and Control handles.
// The letters are partly this test's own: 'B' is bold, so 'E' moves down, and it keeps the column.
TerminalPainter::Controls ControlsFor(const Terminal& t) {
  TerminalPainter::Controls c;
  c.moveTo = [](int row, int col) { return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"; };
  c.moveToColumn = [](int col) { return "\x1b[" + std::to_string(col + 1) + "G"; };
  c.left = "\b";
  if (t.relativeMoves) {
    auto by = [](char command) {
      return [command](int n) { return "\x1b[" + std::to_string(n) + command; };
    };
    c.moveToRow = [](int row) { return "\x1b[" + std::to_string(row + 1) + "d"; };
    c.upBy = by('A');
    c.downBy = by('E');
    c.rightBy = by('C');
    c.leftBy = by('D');
  }
  // As some terminals have it: the character, then how many times more.
  if (t.repeat) c.repeat = [](char ch, int n) { return ch + ("\x1b[" + std::to_string(n - 1) + "b"); };
  if (t.erase) c.erase = [](int n) { return "\x1b[" + std::to_string(n) + "X"; };
  // A negative colour is left as it is: (-1, 4) gives ESC [ ;4m, whose empty part Control reads
  // back as -1 and skips.
  c.setColors = [](int fg, int bg) {
    return "\x1b[" + (fg >= 0 ? std::to_string(fg) : "") + ";" + (bg >= 0 ? std::to_string(bg) : "") + "m";
  };
  c.clearScreen = "\x1b[J";
  c.clearToLineEnd = t.withLineClear ? "\x1b[K" : "";
  // The one way to switch bold, blink or reverse off; it also puts the colours back to the
  // defaults of Style.
  c.resetAttributes = "\x1b[R";
  c.bold = "\x1b[B";
  c.blink = "\x1b[L";
  c.reverse = "\x1b[V";
  c.showCursor = "\x1b[S";
  c.hideCursor = "\x1b[I";
  c.clearKeepsBackground = t.bce;
  c.lastCellScrolls = t.lastCellScrolls;
  for (int b = 0; b < 256; ++b) c.glyphs[static_cast<std::size_t>(b)] = GlyphOf(b);
  c.blank = Style{7, 0};
  return c;
}

// A terminal that understands exactly the controls above and fails the test
// on anything it could not show faithfully.
class ModelTerminal {
 public:
  // The cells start in colours that no frame here asks for, so a cell the painter neglects on its
  // first paint shows up as wrong.
  explicit ModelTerminal(const Terminal& t)
      : t_(t), cells_(static_cast<std::size_t>(t.rows * t.cols), Cell{'?', Style{-3, -3}}) {}

  // State carries over from call to call, as on a real terminal. An ASSERT inside Control or Put
  // leaves only that function, so the loop goes on after a failure and may report others that
  // follow from it.
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        // Skips ESC and '[' and stops at the first command letter; what lies between is the
        // arguments, 3;11 in ESC [ 3;11H. A letter missing from this list would let the search run
        // on into later bytes.
        std::size_t end = bytes.find_first_of("HGmJKRBLVSIdAECDbX", i + 2);
        ASSERT_NE(end, std::string::npos);
        Control(bytes[end], bytes.substr(i + 2, end - i - 2));
        i = end + 1;
      } else if (b == '\b') {
        ASSERT_FALSE(wrapPending_) << "a step back from past the right edge";
        ASSERT_GT(col_, 0);
        --col_, ++i;
        last_ = -1;
      } else if (b == 0xEE) {
        Put(static_cast<std::uint8_t>(((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
        // As on some terminals, only a one-byte character can be repeated.
        last_ = -1;
        i += 3;
      } else {
        Put(b);
        last_ = b;
        ++i;
      }
    }
  }

  const Cell& At(int row, int col) const { return cells_[static_cast<std::size_t>(row * t_.cols + col)]; }
  int row_ = 0, col_ = 0;
  bool cursorShown_ = true;

 private:
  void Control(char command, const std::string& args) {
    std::size_t semi = args.find(';');
    auto arg = [&](int n) {
      std::string part = n == 0 ? args.substr(0, semi) : args.substr(semi + 1);
      return part.empty() ? -1 : std::stoi(part);
    };
    // These act relative to the cursor, whose place is unclear once the last column has been
    // written, so the model refuses them until another control has settled it.
    if (std::string("AECDbX").find(command) != std::string::npos) {
      ASSERT_FALSE(wrapPending_) << "a relative control from past the right edge";
    }
    // Cleared for each control, so a repeat works only straight after a one-byte character or
    // another repeat.
    int last = last_;
    last_ = -1;
    switch (command) {
      case 'H': row_ = arg(0) - 1, col_ = arg(1) - 1; break;
      case 'G': col_ = std::stoi(args) - 1; break;
      case 'd': row_ = std::stoi(args) - 1; break;
      case 'A': row_ -= std::stoi(args), Within(); break;
      case 'E': row_ += std::stoi(args), Within(); break;
      case 'C': col_ += std::stoi(args), Within(); break;
      case 'D': col_ -= std::stoi(args), Within(); break;
      // An x and a count of 29 fill 30 cells. A count of 0 still writes one more, so repeating a
      // single character would show two. Each Put checks the edge: a run may end in the last
      // column but not pass it.
      case 'b':
        ASSERT_GE(last, 0) << "a repeat of nothing";
        // A count of none is taken as one.
        for (int n = std::max(1, std::stoi(args)); n > 0; --n) Put(static_cast<std::uint8_t>(last));
        // Put back so that a second repeat may follow. The early return keeps the wrapPending_
        // that the last Put may have set, which the line after the switch would clear.
        last_ = last;
        return;
      case 'X':
        ASSERT_TRUE(std::stoi(args) > 0 && col_ + std::stoi(args) <= t_.cols);
        for (int c = col_; c < col_ + std::stoi(args); ++c) cells_[static_cast<std::size_t>(row_ * t_.cols + c)] = Erased();
        break;
      case 'm':
        if (arg(0) >= 0) style_.fg = arg(0);
        if (arg(1) >= 0) style_.bg = arg(1);
        break;
      case 'J':
        for (Cell& c : cells_) c = Erased();
        row_ = col_ = 0;
        break;
      case 'K':
        for (int c = col_; c < t_.cols; ++c) cells_[static_cast<std::size_t>(row_ * t_.cols + c)] = Erased();
        break;
      case 'R': style_ = Style{}; break;
      case 'B': style_.bold = true; break;
      case 'L': style_.blink = true; break;
      case 'V': style_.reverse = true; break;
      case 'S': cursorShown_ = true; break;
      case 'I': cursorShown_ = false; break;
    }
    wrapPending_ = false;
  }

  void Within() const { ASSERT_TRUE(row_ >= 0 && row_ < t_.rows && col_ >= 0 && col_ < t_.cols) << "moved off"; }

  // Erasing fills with the background only on terminals that keep it.
  Cell Erased() const { return Cell{' ', Style{-1, t_.bce ? style_.bg : -1}}; }

  // Writes in the current style and steps right. In the last column the cursor stays and
  // wrapPending_ is set instead, as terminals differ on where the next character goes; writing
  // another one before a control fails the test.
  void Put(std::uint8_t ch) {
    ASSERT_FALSE(wrapPending_) << "a character written past the right edge";
    ASSERT_TRUE(row_ >= 0 && row_ < t_.rows && col_ >= 0 && col_ < t_.cols);
    ASSERT_FALSE(t_.lastCellScrolls && row_ == t_.rows - 1 && col_ == t_.cols - 1) << "scrolled";
    cells_[static_cast<std::size_t>(row_ * t_.cols + col_)] = Cell{ch, style_};
    if (col_ == t_.cols - 1) {
      wrapPending_ = true;
    } else {
      ++col_;
    }
  }

  Terminal t_;
  std::vector<Cell> cells_;
  Style style_{};
  bool wrapPending_ = false;
  // The character a repeat would repeat, or -1.
  int last_ = -1;
};

// What a person sees: of a blank, only its background.
bool LooksLike(const Cell& shown, const Cell& wanted) {
  // A reversed blank shows its foreground, so it is compared in full. With {7, 0} wanted, an
  // erased blank in {-1, 0} passes, while one in {-1, -1}, from a terminal that does not keep the
  // background, fails.
  bool blank = wanted.ch == ' ' && !wanted.style.reverse;
  if (blank) return shown.ch == ' ' && !shown.style.reverse && shown.style.bg == wanted.style.bg;
  return shown == wanted;
}

// Where the terminal is larger than the frame, the margin must be blank on background 0. Only the
// first three wrong cells are reported, since one misplaced move can spoil hundreds. A hidden
// cursor may be anywhere.
void ExpectShows(const ModelTerminal& model, const Terminal& t, const Frame& frame,
                 TerminalPainter::Cursor cursor, const std::string& step) {
  int wrong = 0;
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.cols; ++c) {
      bool inside = r < kRows && c < kCols;
      if (t.lastCellScrolls && r == t.rows - 1 && c == t.cols - 1) continue;
      Cell wanted = inside ? frame[static_cast<std::size_t>(r * kCols + c)] : Cell{' ', Style{7, 0}};
      if (!LooksLike(model.At(r, c), wanted) && wrong++ < 3) {
        ADD_FAILURE() << step << ": cell " << r << "," << c << " shows " << int{model.At(r, c).ch};
      }
    }
  }
  EXPECT_EQ(model.cursorShown_, cursor.visible) << step;
  if (cursor.visible) {
    EXPECT_EQ(model.row_, cursor.row) << step;
    EXPECT_EQ(model.col_, cursor.column) << step;
  }
}

Frame Filled(std::uint8_t ch, Style style) {
  Frame f;
  f.fill(Cell{ch, style});
  return f;
}

// Text in a few colours with a few blank stretches, like the main screen.
Frame RandomScreen(std::mt19937& rng) {
  Frame f = Filled(' ', Style{7, 0});
  for (int n = 0; n < 40; ++n) {
    int row = static_cast<int>(rng() % kRows), col = static_cast<int>(rng() % kCols);
    int length = static_cast<int>(rng() % 20);
    // Braced lists are evaluated left to right, so a given seed yields the same screen with every
    // compiler.
    Style style{static_cast<int>(rng() % 16), static_cast<int>(rng() % 3 == 0 ? rng() % 8 : 0),
                rng() % 5 == 0, rng() % 9 == 0, rng() % 9 == 0};
    for (int c = col; c < std::min(kCols, col + length); ++c) {
      f[static_cast<std::size_t>(row * kCols + c)] = Cell{static_cast<std::uint8_t>(rng() % 256), style};
    }
  }
  return f;
}

// Stretches of one character in one style, some blank, some reaching the
// right edge, as frames, input fields and cleared lines are.
Frame RunsScreen(std::mt19937& rng) {
  // Two runs in five are blank on average. 0xCD has a three-byte glyph, which the model does not
  // let the painter repeat.
  const std::uint8_t chars[] = {' ', ' ', 'x', '-', 0xCD};
  Frame f = Filled(' ', Style{7, 0});
  for (int row = 0; row < kRows; ++row) {
    for (int col = static_cast<int>(rng() % 4); col < kCols;) {
      int length = 1 + static_cast<int>(rng() % 30);
      Cell cell{chars[rng() % 5], Style{static_cast<int>(rng() % 3), static_cast<int>(rng() % 2), rng() % 4 == 0}};
      for (int c = col; c < std::min(kCols, col + length); ++c) f[static_cast<std::size_t>(row * kCols + c)] = cell;
      col += length + static_cast<int>(rng() % 3);
    }
  }
  return f;
}

// A framed box on top of a screen, as a dialog opens.
Frame WithBox(Frame f) {
  // Rows 9 to 15, columns 22 to 57. The frame came by value, so the caller's screen is unchanged
  // and can be painted again when the box closes.
  for (int r = 9; r < 16; ++r) {
    for (int c = 22; c < 58; ++c) {
      bool edge = r == 9 || r == 15 || c == 22 || c == 57;
      f[static_cast<std::size_t>(r * kCols + c)] = Cell{static_cast<std::uint8_t>(edge ? 0xCD : ' '),
                                                        Style{edge ? 14 : 15, 1}};
    }
  }
  return f;
}

// Each screen is drawn over the one before, so a wrong idea in the painter of what is already
// shown surfaces in a later step.
TEST(TerminalPainter, TheTerminalAlwaysShowsTheScreenOnEveryKindOfTerminal) {
  const std::vector<Terminal> terminals = {
      {true, true, false, kRows, kCols},   {false, false, false, kRows, kCols},
      {true, true, true, kRows, kCols},    {false, false, true, kRows, kCols},
      {true, true, false, 30, 100},        {false, false, true, 30, 100},
      {true, true, false, kRows, kCols, true, true, true},
      {true, false, true, kRows, kCols, false, true, true},
      {false, false, true, kRows, kCols, true, true, true},
      {true, true, true, 30, 100, true, true, true},
      {false, true, false, 30, 100, true, true, false},
      {false, false, false, kRows, kCols, false, true, true},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE("bce " + std::to_string(t.bce) + ", scrolls " + std::to_string(t.lastCellScrolls) +
                 ", size " + std::to_string(t.cols) + ", repeat " + std::to_string(t.repeat) + ", erase " +
                 std::to_string(t.erase) + ", relative moves " + std::to_string(t.relativeMoves));
    std::mt19937 rng(7);
    TerminalPainter painter(ControlsFor(t));
    ModelTerminal model(t);
    Frame main = RandomScreen(rng);
    std::vector<std::pair<Frame, TerminalPainter::Cursor>> steps = {
        {main, {0, 0, false}},
        {WithBox(main), {12, 25, true}},
        {main, {0, 0, false}},
        {RandomScreen(rng), {24, 79, true}},
        {Filled('x', Style{1, 2, true}), {3, 3, true}},
        {Filled(' ', Style{7, 0}), {0, 0, false}},
        {RandomScreen(rng), {5, 5, true}},
        {RunsScreen(rng), {0, 0, false}},
        {RunsScreen(rng), {24, 0, true}},
        {WithBox(RunsScreen(rng)), {12, 25, true}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // The painter loses its idea of the screen while the model still shows an x in each cell of
      // the frame, so the blank frame must come out right without relying on earlier paints.
      if (i == 5) painter.Forget();
      model.Feed(painter.Paint(steps[i].first, steps[i].second, t.rows, t.cols));
      ExpectShows(model, t, steps[i].first, steps[i].second, "step " + std::to_string(i));
    }
  }
}

TEST(TerminalPainter, SendsOnlyWhatChangesAndNeverMoreThanAFreshScreen) {
  Terminal t;
  std::mt19937 rng(3);
  TerminalPainter painter(ControlsFor(t));
  Frame main = RandomScreen(rng);
  painter.Paint(main, {0, 0, false}, kRows, kCols);
  EXPECT_EQ(painter.Paint(main, {0, 0, false}, kRows, kCols), "") << "nothing changed";

  // A dialog's input line: the colours stay set, so the next character
  // typed at the cursor goes out alone.
  Frame box = WithBox(main);
  painter.Paint(box, {12, 25, true}, kRows, kCols);
  Frame typed = box;
  typed[12 * kCols + 25] = Cell{'7', Style{0, 7}};
  // The paint before left the cursor at row 12, column 25, so no move is sent; writing the 7
  // brings it to column 26, where it is wanted next.
  EXPECT_EQ(painter.Paint(typed, {12, 26, true}, kRows, kCols), "\x1b[0;7m7");
  typed[12 * kCols + 26] = Cell{'8', Style{0, 7}};
  EXPECT_EQ(painter.Paint(typed, {12, 27, true}, kRows, kCols), "8");

  // Closing the box costs well under a whole screen.
  std::string closing = painter.Paint(main, {0, 0, false}, kRows, kCols);
  TerminalPainter fresh(ControlsFor(t));
  EXPECT_LT(closing.size(), fresh.Paint(main, {0, 0, false}, kRows, kCols).size() / 2);

  // A wholly new screen costs no more than drawing it on a fresh terminal.
  for (int n = 0; n < 5; ++n) {
    Frame next = RandomScreen(rng);
    TerminalPainter alone(ControlsFor(t));
    std::string first = alone.Paint(next, {0, 0, false}, kRows, kCols);
    EXPECT_LE(painter.Paint(next, {0, 0, false}, kRows, kCols).size(), first.size());
  }
}

// What one change to a blank screen costs where the terminal can repeat,
// erase or move by a few cells, and that it still shows what it should.
TEST(TerminalPainter, RunsAndShortMovesUseTheTerminalsOwnControls) {
  const Style plain{7, 0};
  const Cell x{'x', plain};
  struct Case {
    std::string name;
    Terminal terminal;
    std::vector<std::pair<int, int>> before;  // cells holding an x, else blank
    std::vector<std::pair<int, int>> after;
    std::string bytes;
  };
  auto stretch = [](int row, int from, int to) {
    std::vector<std::pair<int, int>> cells;
    for (int c = from; c < to; ++c) cells.push_back({row, c});
    return cells;
  };
  auto with = [](std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Terminal all{true, true, false, kRows, kCols, true, true, true};
  Terminal eraseOnly{true, true, false, kRows, kCols, false, true, false};
  Terminal eraseNoBce{false, false, false, kRows, kCols, false, true, false};
  Terminal none;
  // Addresses count from one: row 2, column 10 is 3;11. Thirty cells take a repeat, but xxxx is 4
  // bytes against 5 for an x and ESC [ 3b. In the blank cases on row 2 that begin with ESC [ 11G,
  // the x at column 50 left the cursor on that row, so a column move is enough. In the last case
  // the run ends in the last column with a wrap pending, so the next x gets a full address
  // although its column is the same.
  const std::vector<Case> cases = {
      {"a run repeated", all, {}, stretch(2, 10, 40), "\x1b[3;11Hx\x1b[29b"},
      {"a short run written", all, {}, stretch(2, 10, 14), "\x1b[3;11Hxxxx"},
      {"no repeat to be had", none, {}, stretch(2, 10, 20), "\x1b[3;11Hxxxxxxxxxx"},
      {"blanks repeated", all, with(stretch(2, 10, 40), {{2, 50}}), {{2, 50}}, "\x1b[11G \x1b[29b"},
      {"blanks erased", eraseOnly, with(stretch(2, 10, 40), {{2, 50}}), {{2, 50}}, "\x1b[11G\x1b[30X"},
      {"no erase without the background", eraseNoBce, with(stretch(2, 10, 20), {{2, 50}}), {{2, 50}},
       "\x1b[3;11H          "},
      {"down a row", all, {}, {{2, 10}, {5, 11}}, "\x1b[3;11Hx\x1b[6dx"},
      {"to the right edge, then the next row", all, {}, with(stretch(2, 60, 80), {{3, 79}}),
       "\x1b[3;61Hx\x1b[19b\x1b[4;80Hx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = [&](const std::vector<std::pair<int, int>>& cells) {
      Frame f = Filled(' ', plain);
      for (auto [row, col] : cells) f[static_cast<std::size_t>(row * kCols + col)] = x;
      return f;
    };
    TerminalPainter painter(ControlsFor(c.terminal));
    ModelTerminal model(c.terminal);
    model.Feed(painter.Paint(frame(c.before), {0, 0, false}, kRows, kCols));
    std::string bytes = painter.Paint(frame(c.after), {0, 0, false}, kRows, kCols);
    EXPECT_EQ(bytes, c.bytes);
    // Cheap bytes are not enough: the model, which already holds the first paint, must end up
    // showing the second frame.
    model.Feed(bytes);
    ExpectShows(model, c.terminal, frame(c.after), {0, 0, false}, c.name);
  }
}

}  // namespace
}  // namespace korvax
