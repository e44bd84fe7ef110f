/*
 * Runs the main screen's number and text editors from tables, one row for each key, and checks the
 * prompt, the stored bytes and the cells drawn afterwards. Each run queues its keys first, then
 * calls Press, which fills the screen with marks and runs the key's command, so a cell that was
 * not drawn still holds its mark. The stored record is read back from the file, which shows what
 * was saved and not just what is in memory. Further tests cover signed skill bytes, old values
 * wider than usual, the two editors called directly and the keys that have none.
 */
#include "editor/field_editors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "editor/field_editor_fixture.h"

namespace korvax {
namespace {

using testing::ExpectOnlyFieldChanged;
using testing::FieldEditorsTest;
using testing::KeyName;

// The expected prompt, range and screen position for one number key. shownMaximum is the upper
// bound as the screen formats it, and column and row count from 1.
struct NumberCase {
  char key;
  NumberField field;
  std::string title;
  std::string prompt;
  std::int32_t minimum;
  std::int32_t maximum;
  std::string shownMaximum;
  int column;
  int row;
  int blanks;  // 0 where the whole screen is drawn afterwards
};
// GoogleTest finds this by its argument type and uses it to name the case in a failure; without it
// the struct would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << "key " << c.key; }

// A blank run can be shorter than the text: Level clears 2 cells but draws "12 ", so 3 cells
// change. Where the run is longer, the rest stays blank: weapon number 15 fills 2 of its 3 cells.
const NumberCase kNumberCases[] = {
    {'2', field::Level, " Level Change ", "Enter Game Level # (1-12)?", 1, 12, "12 ", 69, 3, 2},
    {'4', field::HitPoints, " Hit-Points Change ", "Enter # of Hit-Points (0-32000)?", 0, 32000, "32,000", 69, 4, 6},
    {'5', field::Experience, " Exp. Points Change ", "Enter Exp. Points (0 to 2 Billion)?", 0, MoneyLimit,
     "2,000,000,000", 21, 5, 14},
    {'6', field::HitMax, " Max Hit-Points Change ", "Enter # of Max Hit-Points (1-32000)?", 1, 32000, "32,000", 69, 5,
     6},
    {'8', field::WeaponNum, " Weapon Number Change ", "Enter Weapon Number (0-15)?", 0, 15, "15", 69, 6, 3},
    {'9', field::ForestFights, " Forest Fights Change ", "Enter Forest Fights Left (0-32000)?", 0, 32000, "32,000", 21,
     7, 6},
    {'0', field::PlayerFights, " Human Fights Change ", "Enter Player Fights Left (0-32000)?", 0, 32000, "32,000", 69,
     7, 6},
    {'C', field::Strength, " Strength Points Change ", "Enter Strength Points (0-32000)?", 0, 32000, "32,000", 21, 9,
     7},
    {'E', field::Defense, " Defense Points Change ", "Enter Defense Points (0-32000)?", 0, 32000, "32,000", 21, 10, 7},
    {'G', field::Charm, " Charm Points Change ", "Enter Charm Points (0-32000)?", 0, 32000, "32,000", 21, 11, 6},
    {'I', field::Gems, " Gems Change ", "Enter # of Gems (0-32000)?", 0, 32000, "32,000", 21, 12, 6},
    {'L', field::ArmourNum, " Armour # Change ", "Enter Armour Number (0-15)?", 0, 15, "15", 69, 13, 3},
    {'M', field::GoldInHand, " Gold Points Change ", "Enter Gold in Hand (0 to 2 Billion)?", 0, MoneyLimit,
     "$2,000,000,000", 21, 14, 0},
    {'O', field::GoldInBank, " Gold Points Change ", "Enter Gold in Bank (0 to 2 Billion)?", 0, MoneyLimit,
     "$2,000,000,000", 21, 15, 0},
    {'R', field::WarriorSkills, " Warrior Skills Change ", "Enter Warrior Skills (0-100)?", 0, 100, "100", 22, 16, 3},
    {'S', field::WarriorUses, " Warrior Skill Uses Change ", "Enter Warrior Skill Uses (0-100)?", 0, 100, "100", 69,
     16, 4},
    {'T', field::MysticSkills, " Mystical Skills Change ", "Enter Mystical Skills (0-100)?", 0, 100, "100", 22, 17, 3},
    {'U', field::MysticUses, " Mystical Skill Uses Change ", "Enter Mystical Skill Uses (0-100)?", 0, 100, "100", 69,
     17, 4},
    {'V', field::ThiefSkills, " Thieving Skills Change ", "Enter Thieving Skills (0-100)?", 0, 100, "100", 22, 18, 3},
    {'W', field::ThiefUses, " Thieving Skill Uses Change ", "Enter Thieving Skill Uses (0-100)?", 0, 100, "100", 69,
     18, 4},
};

struct NumberEditorTest : FieldEditorsTest, ::testing::WithParamInterface<NumberCase> {
  // Ctrl-U clears the value the prompt offers; without it the digits would be added to the old
  // number.
  void Enter(std::int32_t value) {
    console.Push(Key::Char(kCtrlU));
    console.Type(std::to_string(value));
    console.Push(Key::Char(kEnter));
  }
  void ExpectRepainted(const NumberCase& c) {
    std::string row = s.Screen().RowText(c.row);
    if (c.blanks == 0) {
      // Columns 3 to 5 hold the item's key, such as (M), which an editor that drew only the value
      // would have left as marks.
      EXPECT_EQ(row.substr(2, 3), std::string("(") + c.key + ")") << "whole screen drawn again";
      EXPECT_EQ(row.substr(static_cast<std::size_t>(c.column - 1), c.shownMaximum.size()), c.shownMaximum);
    } else {
      // The whole row is compared, so a single cell written outside the blank run or the value
      // fails.
      EXPECT_EQ(row, RepaintedRow(c.column, c.blanks, c.shownMaximum));
    }
  }
};

TEST_P(NumberEditorTest, RefusesOutsideTheRangeStoresTheBoundsAndKeepsTheValueOnCancel) {
  const NumberCase& c = GetParam();
  const std::int32_t original = Stored().Get(c.field);

  // All the keys for one visit to the prompt are queued here: a number just below the range, Enter
  // to close the refusal, a number just above, Enter again, then Escape. For Level these are 0 and
  // 13. The largest bound, two billion, plus 1 still fits in 32 bits.
  Enter(c.minimum - 1);
  console.Push(Key::Char(kEnter));
  Enter(c.maximum + 1);
  console.Push(Key::Char(kEnter));
  console.Push(Key::Char(kEscape));
  Press(c.key);
  // The prompt counts once however often a number is refused, so one prompt and two refusals make
  // three.
  ASSERT_EQ(t.dialogs.size(), 3u);
  EXPECT_EQ(t.dialogs[0].kind, "number");
  EXPECT_EQ(t.dialogs[0].title, c.title);
  EXPECT_EQ(t.dialogs[0].text, c.prompt);
  EXPECT_EQ(t.dialogs[1].title, " Invalid Entry ");
  EXPECT_EQ(t.dialogs[2].title, " Invalid Entry ");
  EXPECT_EQ(Stored().Get(c.field), original);

  Enter(c.minimum);
  Press(c.key);
  EXPECT_EQ(Stored().Get(c.field), c.minimum);

  // Taken after the minimum was stored, so the next save may differ from it only in the bytes of
  // this field.
  PlayerRecord before = Stored();
  Enter(c.maximum);
  Press(c.key);
  ExpectOnlyFieldChanged(before, Stored(), c.field, c.maximum);
  ExpectRepainted(c);

  // Kids is changed in memory only. Finding it in the file after Escape shows that a cancelled
  // edit still saves the record, and the cells are drawn again as well.
  MarkMemory();
  console.Push(Key::Char(kEscape));
  Press(c.key);
  EXPECT_EQ(Stored().Get(c.field), c.maximum);
  EXPECT_TRUE(MarkSaved());
  ExpectRepainted(c);
  EXPECT_EQ(console.PendingKeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryNumberKey, NumberEditorTest, ::testing::ValuesIn(kNumberCases), KeyName<NumberCase>);

struct TextCase {
  char key;
  TextField field;
  std::string title;
  std::string prompt;
  int row;
  int blanks;
  std::string redrawnItem;  // the right-hand item the blanks wiped, as drawn again at column 47
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << "key " << c.key; }

// The real name's 50 blanks run from column 21 to 70 and wipe the Level item that starts at column
// 47, so it must be drawn again. The 4 and the 100 are the level and hit points the fixture sets.
const TextCase kTextCases[] = {
    {'1', field::RealName, " Player Real Name Change ", "Enter REAL name for player", 3, 50,
     "(2) Level           : 4 "},
    {'3', field::Nickname, " Player LORD Name Change ", "Enter LORD Name of player", 4, 20,
     "(4) Hit Points      : 100"},
    {'7', field::WeaponName, " Weapon Name Change ", "Enter Weapon Name", 6, 20, ""},
    {'K', field::ArmourName, " Armour Name Change ", "Enter Armour Name", 13, 20, ""},
};

struct TextEditorTest : FieldEditorsTest, ::testing::WithParamInterface<TextCase> {};

TEST_P(TextEditorTest, StoresTypedBytesUpToTheMaximumAndKeepsTheTextOnCancel) {
  const TextCase& c = GetParam();
  // A color code and a CP437 letter are taken as typed; the rest is cut.
  std::string typed = "`%\x82" + std::string(c.field.maxLength, 'x');
  // Three bytes come before the run of x, so the typed text is three longer than the field takes,
  // and its last three are dropped.
  std::string kept = typed.substr(0, c.field.maxLength);
  PlayerRecord expected = Stored();
  // Built from the stored record with this one text replaced, so comparing raw bytes later shows
  // that nothing around the field changed.
  expected.SetText(c.field, kept);

  console.Push(Key::Char(kCtrlU));
  console.Type(typed);
  console.Push(Key::Char(kEnter));
  Press(c.key);
  ASSERT_EQ(t.dialogs.size(), 1u);
  EXPECT_EQ(t.dialogs[0].kind, "text");
  EXPECT_EQ(t.dialogs[0].title, c.title);
  EXPECT_EQ(t.dialogs[0].text, c.prompt);
  EXPECT_EQ(Stored().Raw(), expected.Raw());
  // The first two bytes are the color code, which takes up no cells, so the visible text starts at
  // the third.
  std::string row = RepaintedRow(21, c.blanks, kept.substr(2));
  // Offset 46 is column 47, since the string counts from 0.
  if (!c.redrawnItem.empty()) row.replace(46, c.redrawnItem.size(), c.redrawnItem);
  EXPECT_EQ(s.Screen().RowText(c.row), row);

  MarkMemory();
  console.Push(Key::Char(kEscape));
  Press(c.key);
  EXPECT_EQ(Stored().Text(c.field), kept);
  EXPECT_TRUE(MarkSaved());
  EXPECT_EQ(s.Screen().RowText(c.row), row);
}

INSTANTIATE_TEST_SUITE_P(EveryTextKey, TextEditorTest, ::testing::ValuesIn(kTextCases), KeyName<TextCase>);

// The byte 200 reads as 200 - 256 = -56, and that is the default the prompt offers. Home and
// Delete remove just the minus sign.
TEST_F(FieldEditorsTest, SkillByteAbove127IsOfferedAsItsSignedValue) {
  s.CurrentPlayer.Set(field::WarriorSkills, 200);
  // The default "-56" loses its sign: what is left is 56.
  console.Push(Key::Special(KeyKind::Home));
  console.Push(Key::Special(KeyKind::Delete));
  console.Push(Key::Char(kEnter));
  Press('R');
  EXPECT_EQ(Stored().Get(field::WarriorSkills), 56);

  s.CurrentPlayer.Set(field::WarriorSkills, 200);
  console.Push(Key::Char(kEscape));
  Press('R');
  // The file held 56 from the first half, so finding 200 shows that the cancelled edit saved the
  // record in memory with its byte unchanged, neither clamped nor refused for being out of range.
  EXPECT_EQ(Stored().Raw()[field::WarriorSkills.offset], 200);
}

// The blank run must grow with the old value. The armour number normally clears 3 cells, but 30000
// takes up 5, so the new 5 must be followed by four blanks; likewise -100 needs 4 cells where the
// skill normally clears 3.
TEST_F(FieldEditorsTest, AWiderOldValueLeavesNoDigitsBehind) {
  const struct {
    char key;
    NumberField field;
    std::int32_t old;
    int column;
    int row;
    std::string oldShown;
  } cases[] = {{'L', field::ArmourNum, 30000, 69, 13, "30000"}, {'R', field::WarriorSkills, -100, 22, 16, "-100"}};
  for (const auto& c : cases) {
    s.CurrentPlayer.Set(c.field, c.old);
    console.Push(Key::Char(kCtrlU));
    console.Type("5");
    console.Push(Key::Char(kEnter));
    Press(c.key);
    EXPECT_EQ(s.Screen().RowText(c.row), RepaintedRow(c.column, static_cast<int>(c.oldShown.size()), "5")) << c.key;
  }
}

// Called directly instead of through a key, both must open the same prompts as keys 9 and 0 and
// save to the same fields.
TEST_F(FieldEditorsTest, ForestAndPlayerFightEditorsAreTheKeysEditors) {
  console.Push(Key::Char(kCtrlU));
  console.Type("7");
  console.Push(Key::Char(kEnter));
  EditForestFights(s);
  console.Push(Key::Char(kCtrlU));
  console.Type("2");
  console.Push(Key::Char(kEnter));
  EditPlayerFights(s);
  EXPECT_EQ(Stored().Get(field::ForestFights), 7);
  EXPECT_EQ(Stored().Get(field::PlayerFights), 2);
  ASSERT_EQ(t.dialogs.size(), 2u);
  EXPECT_EQ(t.dialogs[0].title, " Forest Fights Change ");
  EXPECT_EQ(t.dialogs[1].title, " Human Fights Change ");
}

TEST_F(FieldEditorsTest, OnlyFieldKeysHaveEditorsInEitherCase) {
  // Some of these keys run commands of their own, so a null result here means only that no field
  // editor belongs to the key.
  for (char key : std::string("ZQXY$*#][")) EXPECT_EQ(FieldEditorForKey(key), nullptr) << key;
  EXPECT_EQ(FieldEditorForKey('d'), FieldEditorForKey('D'));
  EXPECT_NE(FieldEditorForKey('D'), nullptr);
}

}  // namespace
}  // namespace korvax
