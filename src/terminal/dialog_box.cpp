/*
 * Lays out one modal box and paints it into the virtual screen's cells, counted from 1. The
 * constructor wraps the text, fixes the size and place, and saves the cells beneath, which Close()
 * writes back. Draw() repaints the whole box, blanking the input row and hiding the cursor, so
 * DrawField() has to come after it. ScrollKey() just moves the first visible line; the next Draw()
 * shows the result.
 */
#include "terminal/dialog_box.h"

#include <algorithm>

namespace korvax::toolkit {
namespace {

// The roles of a box's cells and their PC attributes.
enum Role : std::uint8_t { kFrame, kTitle, kText, kField, kSelectedText, kButton, kFocusedButton, kRoleCount };
// Indexed by Role, so the entries must stay in the order of the enum.
constexpr std::uint8_t kColors[kRoleCount] = {
    /* kFrame */ 0x1E,  // yellow on blue
    /* kTitle */ 0x1F,  // bright white on blue
    /* kText */ 0x1F,
    /* kField */ 0x70,  // black on light gray
    /* kSelectedText */ 0x07,  // the field's colors reversed
    /* kButton */ 0x17,
    /* kFocusedButton */ 0x3F,  // bright white on cyan
};

// CP437 double-line frame pieces and scroll marks.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';
constexpr char kMoreAbove = '\x18', kMoreBelow = '\x19';

// Rows besides the text: two borders, a blank row and the buttons; an input
// line adds itself and the blank row above it.
constexpr int kFixedRows = 4;
constexpr int kFieldRows = 2;
constexpr int kButtonGap = 3;

std::string_view Label(Button b) {
  switch (b) {
    case Button::Ok: return "[ OK ]";
    case Button::Cancel: return "[ Cancel ]";
    case Button::Yes: return "[ Yes ]";
    case Button::No: return "[ No ]";
  }
  return "";
}

// The gap is counted between buttons, not after the last: OK and Cancel take 6 + 10 + 3 = 19
// columns.
int ButtonsWidth(const std::vector<Button>& buttons) {
  int width = 0;
  for (Button b : buttons) width += static_cast<int>(Label(b).size());
  return width + kButtonGap * std::max(0, static_cast<int>(buttons.size()) - 1);
}

// Appends at least one row, even for an empty line. The search for a blank includes position width
// itself, so a word that exactly fills the row stays whole: "abc def" at width 3 gives "abc" and
// "def".
void WrapLine(std::string_view line, std::size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    std::size_t blank = line.rfind(' ', width);
    std::size_t end = blank == std::string_view::npos ? 0 : blank;
    while (end > 0 && line[end - 1] == ' ') --end;
    // No blank within reach, or nothing but blanks before it: the line is cut at width, so
    // "abcdef" at 4 gives "abcd" and "ef". This also guarantees that each pass shortens the line.
    if (end == 0) {
      out.emplace_back(line.substr(0, width));
      line.remove_prefix(width);
      continue;
    }
    out.emplace_back(line.substr(0, end));
    std::size_t next = blank;
    while (next < line.size() && line[next] == ' ') ++next;
    line.remove_prefix(next);
    // Blanks that ended the line were dropped at the wrap point; returning here avoids an extra
    // empty row.
    if (line.empty()) return;
  }
  out.emplace_back(line);
}

// Empty pieces are kept, so "a||b" has a blank line in the middle and an empty text still gives
// one line. The views point into text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    std::size_t bar = text.find('|', start);
    lines.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return lines;
    start = bar + 1;
  }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text))
    WrapLine(line, static_cast<std::size_t>(std::max(1, width)), lines);
  return lines;
}

DialogBox::DialogBox(VirtualScreen& screen, const BoxContent& content)
    : screen_(screen),
      buttons_(content.buttons),
      cursorColumn_(screen.CursorColumn()),
      cursorRow_(screen.CursorRow()),
      cursorVisible_(screen.CursorVisible()),
      attr_(screen.Attribute()) {
  std::size_t longest = content.title.size();
  for (std::string_view line : SplitLines(content.text)) longest = std::max(longest, line.size());
  // The length is capped before the cast so that a huge text cannot overflow the int.
  int wanted = std::max({static_cast<int>(std::min<std::size_t>(longest, kMaxInnerWidth)), content.fieldWidth,
                         ButtonsWidth(buttons_)});
  int inner = std::clamp(wanted, kMinInnerWidth, kMaxInnerWidth);
  // A prompt may ask for more columns than the box has; the caller then scrolls its text within
  // the width that FieldWidth() reports.
  fieldWidth_ = std::clamp(content.fieldWidth, 0, inner);
  // A border and a blank column on each side of the inner width.
  width_ = inner + 4;
  title_ = std::string(content.title.substr(0, static_cast<std::size_t>(width_ - 2)));
  lines_ = WrapText(content.text, inner);

  int fixed = kFixedRows + (fieldWidth_ > 0 ? kFieldRows : 0);
  // Lines that don't fit stay in lines_ and are reached by scrolling.
  textRows_ = std::min(static_cast<int>(lines_.size()), VirtualScreen::kRows - fixed);
  height_ = fixed + textRows_;
  // The added 1 is for columns that start at 1: a 24-column box on an 80-column screen starts at 1
  // + 56 / 2 = 29.
  left_ = 1 + (VirtualScreen::kColumns - width_) / 2;
  top_ = 1 + (VirtualScreen::kRows - height_) / 2;

  for (int row = top_; row < top_ + height_; ++row)
    for (int column = left_; column < left_ + width_; ++column) covered_.push_back(screen_.At(column, row));
}

// Reads the cells back in the row and column order in which the constructor saved them, relying on
// the box's place and size not having changed. Boxes opened on top of this one must close first,
// or they would put back cells of a box already gone.
void DialogBox::Close() {
  auto cell = covered_.begin();
  for (int row = top_; row < top_ + height_; ++row)
    for (int column = left_; column < left_ + width_; ++column) screen_.At(column, row) = *cell++;
  screen_.MoveCursor(cursorColumn_, cursorRow_);
  screen_.SetCursorVisible(cursorVisible_);
  screen_.SetAttribute(attr_);
}

// Cells off the screen are skipped, but the column still advances, so the rest of the bytes land
// where they belong.
void DialogBox::Put(int column, int row, std::string_view bytes, std::uint8_t attr) {
  if (row < 1 || row > VirtualScreen::kRows) return;
  for (char c : bytes) {
    if (column >= 1 && column <= VirtualScreen::kColumns)
      screen_.At(column, row) = VirtualScreen::Cell{static_cast<std::uint8_t>(c), attr};
    ++column;
  }
}

// Repainting the side borders as well wipes the scroll marks left by the previous Draw().
void DialogBox::Fill(int row, std::uint8_t attr) {
  Put(left_, row, std::string(1, kVertical), kColors[kFrame]);
  Put(left_ + 1, row, std::string(static_cast<std::size_t>(width_ - 2), ' '), attr);
  Put(left_ + width_ - 1, row, std::string(1, kVertical), kColors[kFrame]);
}

void DialogBox::Draw(int focused) {
  std::string rule(static_cast<std::size_t>(width_ - 2), kHorizontal);
  Put(left_, top_, kTopLeft + rule + kTopRight, kColors[kFrame]);
  Put(left_ + (width_ - static_cast<int>(title_.size())) / 2, top_, title_, kColors[kTitle]);
  for (int row = top_ + 1; row < top_ + height_ - 1; ++row) Fill(row, kColors[kText]);
  Put(left_, top_ + height_ - 1, kBottomLeft + rule + kBottomRight, kColors[kFrame]);

  for (int i = 0; i < textRows_; ++i)
    Put(left_ + 2, top_ + 1 + i, lines_[firstLine_ + static_cast<std::size_t>(i)], kColors[kText]);
  if (firstLine_ > 0) Put(left_ + width_ - 1, top_ + 1, std::string(1, kMoreAbove), kColors[kFrame]);
  // With 30 lines and 19 rows, the lower mark shows until firstLine_ reaches 11.
  if (firstLine_ + static_cast<std::size_t>(textRows_) < lines_.size())
    Put(left_ + width_ - 1, top_ + textRows_, std::string(1, kMoreBelow), kColors[kFrame]);

  int inner = width_ - 4;
  int column = left_ + 2 + (inner - ButtonsWidth(buttons_)) / 2;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    std::string_view label = Label(buttons_[i]);
    Put(column, top_ + height_ - 2, label,
        kColors[static_cast<int>(i) == focused ? kFocusedButton : kButton]);
    column += static_cast<int>(label.size()) + kButtonGap;
  }
  screen_.SetCursorVisible(false);
}

void DialogBox::DrawField(std::string_view visible, int cursorOffset, bool focused, bool selected) {
  if (fieldWidth_ == 0) return;
  // Below the top border come textRows_ rows of text and one blank row, then the field; another
  // blank row separates it from the buttons.
  int row = top_ + 1 + textRows_ + 1;
  std::string_view text = visible.substr(0, static_cast<std::size_t>(fieldWidth_));
  // The selection color covers just the text; the padding after it keeps the field color, so the
  // full width of the field stays visible.
  Put(left_ + 2, row, text, kColors[selected ? kSelectedText : kField]);
  Put(left_ + 2 + static_cast<int>(text.size()), row,
      std::string(static_cast<std::size_t>(fieldWidth_) - text.size(), ' '), kColors[kField]);
  screen_.SetCursorVisible(focused);
  // The clamp keeps the cursor inside the field, whose width is at least 1 here.
  if (focused) screen_.MoveCursor(left_ + 2 + std::clamp(cursorOffset, 0, fieldWidth_ - 1), row);
}

bool DialogBox::ScrollKey(const Key& key) {
  std::size_t rows = static_cast<std::size_t>(textRows_);
  // Cannot wrap below zero, since textRows_ is at most the number of lines; it is 0 when the whole
  // text fits.
  std::size_t last = lines_.size() - rows;
  // The four keys count as handled even when nothing can move, so the caller doesn't pass them on
  // to the input line. Page Up compares before subtracting because the values are unsigned; with
  // 30 lines and 19 rows, Page Down from 0 stops at 11.
  switch (key.kind) {
    case KeyKind::Up: firstLine_ = firstLine_ > 0 ? firstLine_ - 1 : 0; return true;
    case KeyKind::Down: firstLine_ = std::min(last, firstLine_ + 1); return true;
    case KeyKind::PageUp: firstLine_ = firstLine_ > rows ? firstLine_ - rows : 0; return true;
    case KeyKind::PageDown: firstLine_ = std::min(last, firstLine_ + rows); return true;
    default: return false;
  }
}

}  // namespace korvax::toolkit
