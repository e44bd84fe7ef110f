/*
 * Drives the dialogs with scripted keys on a headless console and checks what they return or what
 * they draw on the virtual screen. Keys are queued before the call, because the dialog reads them
 * while it runs. Tests of results queue keys up to the one that closes the dialog, and can then
 * check that none is left over. Tests of appearance stop short of that key, let Hold catch the
 * exception that follows, and read the box with FindBox while it is still drawn.
 */
#include "terminal/dialog_toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/numbers.h"
#include "terminal/dialog_box.h"
#include "terminal/headless_console.h"

namespace korvax::toolkit {
namespace {

constexpr char kCorner = '\xC9';
constexpr char kRule = '\xCD';

// A box as drawn on the screen, found by the title on its top border.
struct DrawnBox {
  int top = 0;      // rows 1-based
  int bottom = 0;
  // This index is 0-based while screen columns are 1-based. Text starts two cells after the
  // corner, past the border and one cell of padding, so its first screen column is left + 3.
  std::size_t left = 0;  // index of the corner in RowText
  std::string border;    // the top border, corner to corner
  std::vector<std::string> rows;  // the rows above the buttons, right-trimmed
  std::string buttons;   // the button row, trimmed
};

// Takes the first row from the top that has the title with a corner byte somewhere before it and
// 0xBB after it, so the same words in running text are passed over. Returns nothing when no row
// qualifies or the box has no bottom border below.
std::optional<DrawnBox> FindBox(const VirtualScreen& screen, std::string_view title) {
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    std::string text = screen.RowText(row);
    std::size_t at = text.find(title);
    // A title at index 0 has no room for a corner before it, and at - 1 would wrap round to the
    // largest index.
    if (at == std::string::npos || at == 0) continue;
    std::size_t left = text.rfind(kCorner, at - 1);
    std::size_t right = text.find('\xBB', at + title.size());
    if (left == std::string::npos || right == std::string::npos) continue;
    DrawnBox box{row, 0, left, text.substr(left, right - left + 1), {}, {}};
    for (int r = row + 1; r <= VirtualScreen::kRows; ++r) {
      std::string line = screen.RowText(r);
      // The bottom border is known by its own corner byte in the column of the top left corner.
      // Until it turns up, each row is collected as content, the button row included.
      if (line[left] == '\xC8') {
        box.bottom = r;
        // The last row collected is the button row. It and the spacer row above it are then cut
        // from rows, so the box must have at least those two rows inside.
        box.buttons = box.rows.back();
        box.buttons.erase(0, box.buttons.find_first_not_of(' '));
        box.rows.resize(box.rows.size() - 2);
        return box;
      }
      // Leaves out the border and one padding cell on each side: with left 10 and right 30, this
      // takes 17 cells, from index 12 to 28.
      std::string inner = line.substr(left + 2, right - left - 3);
      // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
      // and an empty string is stored.
      inner.erase(inner.find_last_not_of(' ') + 1);
      box.rows.push_back(inner);
    }
  }
  return std::nullopt;
}

// Runs a dialog on keys that leave it open, so the box stays on the screen.
void Hold(const std::function<void()>& dialog) {
  // A dialog that asks for a key when none is queued ends with KeyScriptExhausted. Leaving that
  // way does not put the covered cells back, which is what lets a test look at the box afterwards.
  EXPECT_THROW(dialog(), KeyScriptExhausted);
}

void PushAll(HeadlessConsole& console, const std::vector<Key>& keys) {
  for (Key k : keys) console.Push(k);
}

Key C(std::uint8_t c) { return Key::Char(c); }
Key S(KeyKind k) { return Key::Special(k); }
const Key kEnterKey = C(kEnter), kEsc = C(kEscape), kTabKey = C(kTab), kClear = C(kCtrlU);

TEST(DialogBox, ShowsTheTitleExactlyOnTheBorderAndEachLineOnItsRow) {
  HeadlessConsole console;
  Hold([&] {
    // Each | starts a new line, so the doubled one makes the empty middle row. The blank before it
    // does not show in the expected rows because FindBox trims them on the right.
    Message(console, " Warning! ", "Al is currently Married to Violet! ||Proceed with divorce of Violet?");
  });
  auto box = FindBox(console.Screen(), " Warning! ");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->border.substr(0, 2), (std::string{kCorner, kRule}));
  // The rule must touch the title's own blanks on both sides, so a title that was trimmed or given
  // extra padding fails here.
  EXPECT_NE(box->border.find(std::string{kRule} + " Warning! " + kRule), std::string::npos);
  EXPECT_EQ(box->rows, (std::vector<std::string>{"Al is currently Married to Violet!", "",
                                                 "Proceed with divorce of Violet?"}));
  EXPECT_EQ(box->buttons, "[ OK ]");
  EXPECT_FALSE(console.Screen().CursorVisible());
}

// Blanks at a break are dropped, but those of a line that fits are kept. At width 9, "one two" is
// 7 long and adding "three" would make 13, so the line breaks there; "three four" is 10 and breaks
// as well. A word longer than the width is cut into full pieces. In the last case the leading
// blanks count towards the width, so only one letter fits on the first line.
TEST(DialogBox, WrapsLinesAtBlanksAndSplitsLongWords) {
  struct Case {
    std::string_view text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 20, {""}},
      {"a||b", 20, {"a", "", "b"}},
      {"  lead and trail  ", 20, {"  lead and trail  "}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"one   two", 4, {"one", "two"}},
      {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
      {"exactly!! ", 9, {"exactly!!"}},
      {"   abcdef", 4, {"   a", "bcde", "f"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

TEST(DialogBox, WrapsAMessageWiderThanTheScreen) {
  HeadlessConsole console;
  std::string words;
  // Ten words of 6 characters and twenty of 7, blanks included, make 200. A border of at most 78
  // leaves 74 cells for text, so two rows could not hold them.
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  Hold([&] { Message(console, " Long ", words); });
  auto box = FindBox(console.Screen(), " Long ");
  ASSERT_TRUE(box);
  EXPECT_LE(box->border.size(), 78u);
  ASSERT_EQ(box->rows.size(), 3u);
  EXPECT_EQ(box->rows[0].substr(0, 12), "word0 word1 ");
  for (const std::string& row : box->rows) EXPECT_NE(row.back(), ' ');
}

TEST(DialogBox, KeepsAVeryTallOrWideTextOnTheScreenAndScrollsIt) {
  std::string tall;
  // 127 letters, each with its |, and the final z make 255 characters on 128 lines.
  for (int i = 0; i < 127; ++i) tall += static_cast<char>('a' + i % 26) + std::string("|");
  tall += "z";
  ASSERT_EQ(tall.size(), 255u);
  struct Case {
    std::string title;
    std::string text;
  } cases[] = {{" Tall ", tall}, {" Wide ", std::string(255, 'w')}, {std::string(90, 'T'), "x"}};
  for (const auto& c : cases) {
    HeadlessConsole console;
    Hold([&] { Message(console, c.title, c.text); });
    // The third title is 90 characters long and is cut to fit the border, so only its first 70 are
    // looked for.
    auto box = FindBox(console.Screen(), c.title.substr(0, 70));
    ASSERT_TRUE(box) << c.title;
    EXPECT_GE(box->top, 1);
    EXPECT_LE(box->bottom, VirtualScreen::kRows);
    EXPECT_EQ(box->buttons, "[ OK ]");
  }
  HeadlessConsole console;
  // One line down and six pages down must be enough to bring the last line into view.
  PushAll(console, {S(KeyKind::Down), S(KeyKind::PageDown), S(KeyKind::PageDown), S(KeyKind::PageDown),
                    S(KeyKind::PageDown), S(KeyKind::PageDown), S(KeyKind::PageDown)});
  Hold([&] { Message(console, " Tall ", tall); });
  auto box = FindBox(console.Screen(), " Tall ");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->rows.back(), "z");
  // Enter must close the box on a scrolled text too: this call is not wrapped in Hold, so running
  // out of keys would fail the test.
  console.Push(S(KeyKind::Up));
  console.Push(kEnterKey);
  Message(console, " Tall ", tall);
}

// The last case passes through two boxes: x is refused, the second Enter closes the refusal, and
// Esc cancels the entry beneath. Both boxes have to restore what they covered, in reverse order of
// opening.
TEST(DialogBox, GivesBackTheCellsAndCursorItCovered) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::function<void(Console&)> dialog;
  } cases[] = {
      {"message", {kEnterKey}, [](Console& c) { Message(c, " M ", "text|more"); }},
      {"notice", {S(KeyKind::Down)}, [](Console& c) { EXPECT_EQ(Notice(c, " M ", "text").kind, KeyKind::Down); }},
      {"yes/no", {C('n')}, [](Console& c) { YesNo(c, " Q ", "sure?"); }},
      {"ok/cancel", {kTabKey, kEnterKey}, [](Console& c) { OkCancel(c, " Q ", "sure?"); }},
      {"text", {C('x'), kEnterKey}, [](Console& c) { InputText(c, " T ", "name", "Bob", 60); }},
      {"number refused then cancelled",
       {kClear, C('x'), kEnterKey, kEnterKey, kEsc},
       [](Console& c) { InputNumber(c, " N ", "how many", 5, 0, 10, ParseTypedNumber, "0 to 10"); }},
  };
  for (const auto& c : cases) {
    HeadlessConsole console;
    VirtualScreen& screen = console.Screen();
    // Neighbouring cells differ in letter or attribute, so a cell restored from the wrong place
    // shows up as well as one not restored.
    for (int row = 1; row <= VirtualScreen::kRows; ++row)
      for (int col = 1; col <= VirtualScreen::kColumns; ++col)
        screen.At(col, row) = {static_cast<std::uint8_t>('A' + (row + col) % 26),
                               static_cast<std::uint8_t>(row * 7 + col)};
    // The cursor and the current attribute belong to the state a dialog must give back. Hiding the
    // cursor matters for the text cases, since a text field shows it while open.
    screen.MoveCursor(3, 4);
    screen.SetAttribute(0x4E);
    screen.SetCursorVisible(false);
    VirtualScreen before = screen;
    PushAll(console, c.keys);
    c.dialog(console);
    // A key left over would mean that the dialog closed sooner than the case intends.
    EXPECT_EQ(console.PendingKeys(), 0u) << c.name;
    for (int row = 1; row <= VirtualScreen::kRows; ++row)
      for (int col = 1; col <= VirtualScreen::kColumns; ++col)
        ASSERT_EQ(screen.At(col, row), before.At(col, row)) << c.name << " at " << col << "," << row;
    EXPECT_EQ(screen.CursorColumn(), 3) << c.name;
    EXPECT_EQ(screen.CursorRow(), 4) << c.name;
    EXPECT_EQ(screen.Attribute(), 0x4E) << c.name;
    EXPECT_FALSE(screen.CursorVisible()) << c.name;
  }
}

// Enter takes the focused button, which is the first one at the start, and Esc answers false. Tab
// and the arrows move the focus and wrap round, so Left from Yes lands on No. The letters y and n
// answer a yes/no box at once, wherever the focus is, but do nothing in an OK/Cancel box. Other
// keys are ignored.
TEST(ButtonBoxes, AnswerByTheirKeys) {
  enum Kind { kYesNo, kOkCancel };
  struct Case {
    Kind kind;
    std::vector<Key> keys;
    bool answer;
  } cases[] = {
      {kYesNo, {kEnterKey}, true},
      {kYesNo, {kEsc}, false},
      {kYesNo, {C('y')}, true},
      {kYesNo, {C('Y')}, true},
      {kYesNo, {C('n')}, false},
      {kYesNo, {C('N')}, false},
      {kYesNo, {kTabKey, kEnterKey}, false},
      {kYesNo, {S(KeyKind::Right), kEnterKey}, false},
      {kYesNo, {S(KeyKind::Left), kEnterKey}, false},
      {kYesNo, {kTabKey, kTabKey, kEnterKey}, true},
      {kYesNo, {kTabKey, C('y')}, true},
      {kYesNo, {S(KeyKind::Function), S(KeyKind::Up), C('x'), C(0), C(200), kEnterKey}, true},
      {kOkCancel, {kEnterKey}, true},
      {kOkCancel, {kEsc}, false},
      {kOkCancel, {S(KeyKind::Right), kEnterKey}, false},
      {kOkCancel, {S(KeyKind::Right), S(KeyKind::Left), kEnterKey}, true},
      {kOkCancel, {C('n'), C('y'), kEnterKey}, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    HeadlessConsole console;
    PushAll(console, c.keys);
    bool answer = c.kind == kYesNo ? YesNo(console, " Q ", "Sure?") : OkCancel(console, " Q ", "Sure?");
    EXPECT_EQ(answer, c.answer) << "case " << i;
    EXPECT_EQ(console.PendingKeys(), 0u) << "case " << i;
  }
}

TEST(ButtonBoxes, HighlightTheFocusedButton) {
  HeadlessConsole console;
  console.Push(kTabKey);
  Hold([&] { YesNo(console, " Q ", "Sure?"); });
  const VirtualScreen& screen = console.Screen();
  auto box = FindBox(screen, " Q ");
  ASSERT_TRUE(box);
  // The buttons stand on the row just above the bottom border, the same row FindBox reads them
  // from.
  int row = box->bottom - 1;
  std::string text = screen.RowText(row);
  // find gives a 0-based index and At takes 1-based columns, hence the + 1.
  int yes = static_cast<int>(text.find("[ Yes ]")) + 1;
  int no = static_cast<int>(text.find("[ No ]")) + 1;
  EXPECT_NE(screen.At(yes, row).attr, screen.At(no, row).attr);
  // "[ No ]" is six characters long, so no + 5 is its closing bracket: the highlight must cover
  // the button from end to end.
  EXPECT_EQ(screen.At(no, row).attr, screen.At(no + 5, row).attr);
}

// The cursor starts after the selected default. Left drops the selection and steps before the last
// b, so Backspace then removes the o and leaves "Bb". Text beyond the maximum length is cut,
// whether typed or given as the default. Tab goes from the field to OK, to Cancel and back to the
// field, where the default is selected and x replaces it. An accepted empty line is an empty
// string, while cancelling gives nullopt.
TEST(InputText, EditsTheLineByItsKeys) {
  const std::string bob = "Bob";
  struct Case {
    std::string defaultText;
    std::size_t maxLength;
    std::vector<Key> keys;
    std::optional<std::string> result;
  } cases[] = {
      // The default is selected: typed keys replace it, Backspace and
      // Delete clear it, Ctrl-U still clears, cursor keys edit it in place.
      {bob, 50, {kEnterKey}, "Bob"},
      {bob, 50, {kEsc}, std::nullopt},
      {bob, 50, {C('A'), C('l'), kEnterKey}, "Al"},
      {bob, 50, {S(KeyKind::End), C('b'), C('y'), kEnterKey}, "Bobby"},
      {bob, 50, {C(kBackspace), kEnterKey}, ""},
      {bob, 50, {S(KeyKind::Delete), C('J'), C('o'), kEnterKey}, "Jo"},
      {bob, 50, {C(127), C(127), kEnterKey}, ""},
      {bob, 50, {kClear, C('A'), C('l'), kEnterKey}, "Al"},
      {bob, 50, {C('A'), kEsc}, std::nullopt},
      {bob, 50, {S(KeyKind::End), C(kBackspace), kEnterKey}, "Bo"},
      {bob, 50, {S(KeyKind::Home), C('X'), kEnterKey}, "XBob"},
      {bob, 50, {S(KeyKind::Home), S(KeyKind::Delete), kEnterKey}, "ob"},
      {bob, 50, {S(KeyKind::End), S(KeyKind::Delete), kEnterKey}, "Bob"},
      {bob, 50, {S(KeyKind::Left), C(kBackspace), kEnterKey}, "Bb"},
      {bob, 50, {S(KeyKind::Right), C('!'), kEnterKey}, "Bob!"},
      {bob, 50, {S(KeyKind::Home), S(KeyKind::Left), S(KeyKind::Right), C('x'), kEnterKey}, "Bxob"},
      {bob, 50, {S(KeyKind::Home), S(KeyKind::End), S(KeyKind::Right), C('x'), kEnterKey}, "Bobx"},
      // Keys that type nothing leave the selection.
      {bob, 50, {C(1), C(0), S(KeyKind::Up), S(KeyKind::Function), S(KeyKind::Insert), C(0xC9), kEnterKey}, "\xC9"},
      {bob, 5, {C('a'), C('b'), C('c'), C('d'), C('e'), C('f'), kEnterKey}, "abcde"},
      {"Abcdefgh", 5, {kEnterKey}, "Abcde"},
      {"Abcdefgh", 5, {S(KeyKind::End), C('x'), kEnterKey}, "Abcde"},
      {"", 0, {C('a'), kEnterKey}, ""},
      {"", 50, {C('a'), C('b'), kEnterKey}, "ab"},
      {bob, 50, {kTabKey, kEnterKey}, "Bob"},
      {bob, 50, {kTabKey, C('x'), kEnterKey}, "Bob"},
      {bob, 50, {kTabKey, kTabKey, kEnterKey}, std::nullopt},
      {bob, 50, {kTabKey, S(KeyKind::Right), kEnterKey}, std::nullopt},
      {bob, 50, {kTabKey, S(KeyKind::Right), S(KeyKind::Left), kEnterKey}, "Bob"},
      {bob, 50, {kTabKey, kTabKey, kTabKey, C('x'), kEnterKey}, "x"},
      {bob, 50, {C('y'), C('n'), kEnterKey}, "yn"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    HeadlessConsole console;
    PushAll(console, c.keys);
    EXPECT_EQ(InputText(console, " T ", "Name?", c.defaultText, c.maxLength), c.result) << "case " << i;
    EXPECT_EQ(console.PendingKeys(), 0u) << "case " << i;
  }
}

TEST(InputText, PrefillsTheDefaultWithTheCursorAtItsEnd) {
  HeadlessConsole console;
  Hold([&] { InputText(console, " Player Search ", " Enter full or partial name: ", "Bob", 50); });
  const VirtualScreen& screen = console.Screen();
  auto box = FindBox(screen, " Player Search ");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->rows, (std::vector<std::string>{" Enter full or partial name:", "", "Bob"}));
  EXPECT_EQ(box->buttons, "[ OK ]   [ Cancel ]");
  ASSERT_TRUE(screen.CursorVisible());
  // The prompt takes the first row inside the box and an empty row the second, so the field is on
  // the third.
  EXPECT_EQ(screen.CursorRow(), box->top + 3);
  // The first 3 leads from the corner's index to the first text column, the second is the length
  // of "Bob".
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(box->left) + 3 + 3);
  EXPECT_EQ(screen.At(screen.CursorColumn(), screen.CursorRow()).ch, ' ');
  // Selected, the default stands out from the rest of the field; a cursor
  // key drops the selection.
  const int row = screen.CursorRow(), first = static_cast<int>(box->left) + 3;
  // first + 3 is the field cell just after "Bob", which is never part of the selection.
  EXPECT_NE(screen.At(first, row).attr, screen.At(first + 3, row).attr);
  console.Push(S(KeyKind::End));
  // The same dialog opens again with the same texts and so in the same place, which keeps row and
  // first valid for the second look.
  Hold([&] { InputText(console, " Player Search ", " Enter full or partial name: ", "Bob", 50); });
  EXPECT_EQ(screen.At(first, row).attr, screen.At(first + 3, row).attr);
}

TEST(InputText, ScrollsALineLongerThanTheField) {
  std::string text;
  for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('a' + i % 26));
  HeadlessConsole console;
  Hold([&] { InputText(console, " T ", "Long", text, 255); });
  const VirtualScreen& screen = console.Screen();
  ASSERT_TRUE(screen.CursorVisible());
  int row = screen.CursorRow(), column = screen.CursorColumn();
  EXPECT_LE(column, VirtualScreen::kColumns);
  // The end of the line has to be in view, with the cursor one cell after the last of its 200
  // characters.
  EXPECT_EQ(screen.At(column - 1, row).ch, text.back());
  console.Push(S(KeyKind::Home));
  Hold([&] { InputText(console, " T ", "Long", text, 255); });
  EXPECT_EQ(screen.At(screen.CursorColumn(), row).ch, 'a');
  console.Push(S(KeyKind::End));
  console.Push(C('!'));
  console.Push(kEnterKey);
  // The result is the whole line with the added mark, not just the part the field had room to
  // show.
  EXPECT_EQ(InputText(console, " T ", "Long", text, 255), text + "!");
}

// The default 7 is selected, so a typed 5 replaces it, while End first makes it 75. Blanks around
// the number, a sign and leading zeros are accepted, and both ends of the range belong to it.
TEST(InputNumber, TakesWholeNumbersWithinTheRange) {
  struct Case {
    std::vector<Key> keys;
    std::int32_t minimum, maximum;
    std::optional<std::int32_t> result;
  } cases[] = {
      {{kEnterKey}, 0, 32000, 7},
      {{kEsc}, 0, 32000, std::nullopt},
      {{kTabKey, kTabKey, kEnterKey}, 0, 32000, std::nullopt},
      {{C('5'), kEnterKey}, 0, 32000, 5},
      {{S(KeyKind::End), C('5'), kEnterKey}, 0, 32000, 75},
      {{kClear, C(' '), C('-'), C('2'), C(' '), kEnterKey}, -2, 10, -2},
      {{kClear, C('+'), C('9'), kEnterKey}, 0, 10, 9},
      {{kClear, C('0'), C('0'), C('1'), kEnterKey}, 0, 10, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    HeadlessConsole console;
    PushAll(console, c.keys);
    EXPECT_EQ(InputNumber(console, " N ", "How many?", 7, c.minimum, c.maximum, ParseTypedNumber, "R"), c.result)
        << "case " << i;
  }
  HeadlessConsole console;
  console.Push(kClear);
  // The digits alone, 2147483648, are one more than INT32_MAX, so the sign has to be taken into
  // account before the value is held in 32 bits.
  console.Type("-2147483648");
  console.Push(kEnterKey);
  EXPECT_EQ(InputNumber(console, " N ", "?", 0, INT32_MIN, INT32_MAX, ParseTypedNumber, "R"), INT32_MIN);
}

// The entries fail either as text, like an empty line, a lone sign or a blank between digits, or
// by lying just outside the range. The last one has the full 32-bit range, so only noticing the
// overflow can refuse it: cut to 32 bits, 99999999999 would become 1215752191 and pass.
TEST(InputNumber, RefusesBadEntriesWithItsTextAndStaysOpen) {
  struct Case {
    std::string typed;
    std::int32_t minimum, maximum;
  } cases[] = {
      {"", 0, 32000},  {"abc", 0, 32000}, {"12x", 1, 12},  {"1 2", 1, 12},
      {"-", 0, 15},    {"13", 1, 12},     {"-3", -2, 254}, {"2147483648", 0, 2000000000},
      {"99999999999", INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) {
    HeadlessConsole console;
    std::vector<std::pair<std::string, std::string>> refusals;
    // The views are copied into strings, so the list stays valid after the dialog has ended.
    auto observe = [&](std::string_view t, std::string_view m) { refusals.emplace_back(t, m); };
    console.Push(kClear);
    console.Type(c.typed);
    console.Push(kEnterKey);
    // The keys run out while the refusal waits to be closed, so its box is the one on the screen.
    Hold([&] {
      InputNumber(console, " N ", "How many?", 1, c.minimum, c.maximum, ParseTypedNumber, "Out of range.", observe);
    });
    auto box = FindBox(console.Screen(), " Invalid Entry ");
    ASSERT_TRUE(box) << c.typed;
    EXPECT_EQ(box->rows.front(), "Out of range.");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].first, " Invalid Entry ");
    EXPECT_EQ(refusals[0].second, "Out of range.");
  }
  // After the refusal the entry is still there to be mended.
  HeadlessConsole console;
  console.Push(kClear);
  console.Type("40000");
  // The first Enter submits 40000, which is above 32000, and the second closes the refusal.
  // Backspace then takes off one zero and leaves 4000, which shows that the kept text is not
  // selected again, as Backspace would then have cleared it.
  for (Key k : {kEnterKey, kEnterKey, C(kBackspace), kEnterKey}) console.Push(k);
  EXPECT_EQ(InputNumber(console, " N ", "How many?", 1, 0, 32000, ParseTypedNumber, "R"), 4000);
  // A default outside the range is refused too; cancelling still works.
  for (Key k : {kEnterKey, kEnterKey, kEsc}) console.Push(k);
  // The default 0 lies below the minimum of 1, so accepting it unchanged goes through the same
  // check as typed text.
  EXPECT_EQ(InputNumber(console, " N ", "Type?", 0, 1, 2, ParseTypedNumber, "R"), std::nullopt);
  EXPECT_EQ(console.PendingKeys(), 0u);
}

}  // namespace
}  // namespace korvax::toolkit
