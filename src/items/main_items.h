#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/player_record.h"
#include "session/record_fields.h"

namespace korvax {

// How the main screen shows an item's value.
enum class Shown : std::uint8_t {
  Text,        // prefix + the text
  Grouped,     // prefix + the number with thousands commas
  Plain,       // prefix + the number + suffix
  Flag,        // the yes text for 5, the no text for anything else
  SkillClass,  // the class's name, nothing for an unknown class
  MarriedTo,   // the spouse, as the marriage rules name it
};

// How a main-screen key changes its item.
enum class EditorKind : std::uint8_t {
  None,    // the key runs a command of its own
  Number,  // a number prompt within a range
  Text,    // a text prompt up to the field's length
  Toggle,  // 5 becomes 0, anything else 5
  Cycle,   // 1, 2, 3, 1; other values stay
  Death,   // the dead flag, which also sets the hit points
};

// One item of the main screen: its key, its label, its field, how the value
// is shown and how the key changes it.
struct MainItem {
  char key;
  // What follows the key in brackets up to the value; the value starts
  // right behind it.
  std::string_view label;
  // A right-hand item's blanks, written behind the left value of its row
  // before the move to column 47.
  int gap;
  NumberField number;
  TextField text;
  Shown shown;
  std::string_view prefix;
  std::string_view suffix;
  std::string_view yes;
  std::string_view no;
  EditorKind editor;
  std::string_view title;
  std::string_view prompt;
  std::int32_t minimum;
  std::int32_t maximum;
  // The run of blanks a repaint in place writes before the new value; 0
  // where a change draws the whole screen again instead (the sex chooses
  // item H's label, death changes the hit points too).
  int width;
  // A name on the left whose blanks wipe the right-hand item of its row,
  // which is then drawn again with its label.
  bool againRight;
};

namespace items {

struct Label {
  std::string_view text;
  int gap;
};
constexpr Label Left(std::string_view text) { return {text, 0}; }
constexpr Label Right(int gap, std::string_view text) { return {text, gap}; }

inline constexpr NumberField kNoNumber{0, 0, false};
inline constexpr TextField kNoText{0, 0};

constexpr MainItem Number(char key, Label label, Shown shown, std::string_view prefix, NumberField f,
                          std::string_view title, std::string_view prompt, std::int32_t minimum,
                          std::int32_t maximum, int width, std::string_view suffix = {}) {
  return {key, label.text, label.gap, f, kNoText, shown, prefix, suffix, {}, {},
          EditorKind::Number, title, prompt, minimum, maximum, width, false};
}
constexpr MainItem Text(char key, Label label, std::string_view prefix, TextField f, std::string_view title,
                        std::string_view prompt, bool againRight = false) {
  return {key, label.text, label.gap, kNoNumber, f, Shown::Text, prefix, {}, {}, {},
          EditorKind::Text, title, prompt, 0, 0, f.maxLength, againRight};
}
constexpr MainItem Flag(char key, Label label, NumberField f, int width, std::string_view yes = "`$Yes",
                        std::string_view no = "`@No!", EditorKind editor = EditorKind::Toggle) {
  return {key, label.text, label.gap, f, kNoText, Shown::Flag, {}, {}, yes, no,
          editor, {}, {}, 0, 0, width, false};
}
// An item whose value and change follow rules of their own.
constexpr MainItem Custom(char key, Label label, Shown shown, NumberField f, EditorKind editor, int width) {
  return {key, label.text, label.gap, f, kNoText, shown, {}, {}, {}, {}, editor, {}, {}, 0, 0, width, false};
}

}  // namespace items

// Every item in the screen's order: two to a row from row 3 on, the left one
// at column 3 and the right one at column 47.
inline constexpr std::array kMainItems = {
    items::Text('1', items::Left(" `%Real Name    `%:"), "`!", field::RealName, " Player Real Name Change ",
                "Enter REAL name for player", true),
    items::Number('2', items::Right(2, " `%Level           `%: "), Shown::Plain, "`@", field::Level,
                  " Level Change ", "Enter Game Level # (1-12)?", 1, 12, 2, " "),
    items::Text('3', items::Left(" `%Nickname     `%:"), "`$", field::Nickname, " Player LORD Name Change ",
                "Enter LORD Name of player", true),
    items::Number('4', items::Right(6, " `%Hit Points      `%: "), Shown::Grouped, "`$", field::HitPoints,
                  " Hit-Points Change ", "Enter # of Hit-Points (0-32000)?", 0, kStatLimit, 6),
    items::Number('5', items::Left(" `%Experience   `%:"), Shown::Grouped, "`!", field::Experience,
                  " Exp. Points Change ", "Enter Exp. Points (0 to 2 Billion)?", 0, MoneyLimit, 14),
    items::Number('6', items::Right(7, " `%Hit Max         `%: "), Shown::Grouped, "`$", field::HitMax,
                  " Max Hit-Points Change ", "Enter # of Max Hit-Points (1-32000)?", 1, kStatLimit, 6),
    items::Text('7', items::Left(" `%Weapon Name  `%:"), "`!", field::WeaponName, " Weapon Name Change ",
                "Enter Weapon Name"),
    items::Number('8', items::Right(6, " `%Weapon Num      `%: "), Shown::Plain, "`#", field::WeaponNum,
                  " Weapon Number Change ", "Enter Weapon Number (0-15)?", 0, 15, 3),
    items::Number('9', items::Left(" `%Forest Fights`%:"), Shown::Grouped, "`!", field::ForestFights,
                  " Forest Fights Change ", "Enter Forest Fights Left (0-32000)?", 0, kStatLimit, 6),
    items::Number('0', items::Right(2, " `%Player Fights   `%: "), Shown::Grouped, "`!", field::PlayerFights,
                  " Human Fights Change ", "Enter Player Fights Left (0-32000)?", 0, kStatLimit, 6),
    items::Custom('A', items::Left(" `%Skill Class  `%:"), Shown::SkillClass, field::SkillClass, EditorKind::Cycle,
                 19),
    items::Flag('B', items::Right(5, " `%Sex of Player   `%: "), field::SexOfPlayer, 0, "`$Female", "`$Male  "),
    items::Number('C', items::Left(" `%Strength     `%:"), Shown::Grouped, "`$", field::Strength,
                  " Strength Points Change ", "Enter Strength Points (0-32000)?", 0, kStatLimit, 7),
    items::Flag('D', items::Right(7, " `%Seen Master?    `%: "), field::SeenMaster, 3),
    items::Number('E', items::Left(" `%Defense      `%:"), Shown::Grouped, "`$", field::Defense,
                  " Defense Points Change ", "Enter Defense Points (0-32000)?", 0, kStatLimit, 7),
    items::Flag('F', items::Right(7, " `%Heard Bard Sing?`%: "), field::HeardBardSing, 3),
    items::Number('G', items::Left(" `%Charm        `%:"), Shown::Grouped, "`$", field::Charm,
                  " Charm Points Change ", "Enter Charm Points (0-32000)?", 0, kStatLimit, 6),
    // The label follows the player's sex (see the main screen); this one, a
    // male player's, is as wide as a female player's.
    items::Flag('H', items::Right(5, " `%Seen `$Violet?    `%: "), field::SeenVioletOrBard, 4),
    items::Number('I', items::Left(" `%Gems         `%:"), Shown::Grouped, "`!", field::Gems, " Gems Change ",
                  "Enter # of Gems (0-32000)?", 0, kStatLimit, 6),
    items::Flag('J', items::Right(6, " `%Flirted Player? `%: "), field::FlirtedPlayer, 4, "`$Yes     ",
                "`@Not yet."),
    items::Text('K', items::Left(" `%Armour Name  `%:"), "`!", field::ArmourName, " Armour Name Change ",
                "Enter Armour Name"),
    items::Number('L', items::Right(5, " `%Armour Num      `%: "), Shown::Plain, "`#", field::ArmourNum,
                  " Armour # Change ", "Enter Armour Number (0-15)?", 0, 15, 3),
    items::Number('M', items::Left(" `%Gold in Hand `%:`@$"), Shown::Grouped, "`!", field::GoldInHand,
                  " Gold Points Change ", "Enter Gold in Hand (0 to 2 Billion)?", 0, MoneyLimit, 0),
    items::Flag('N', items::Right(3, " `%Asleep at Inn?  `%: "), field::AsleepAtInn, 5),
    items::Number('O', items::Left(" `%Gold in Bank `%:`@$"), Shown::Grouped, "`!", field::GoldInBank,
                  " Gold Points Change ", "Enter Gold in Bank (0 to 2 Billion)?", 0, MoneyLimit, 0),
    items::Flag('P', items::Right(3, " `%Is Player Dead? `%: "), field::IsPlayerDead, 0, "`$Yes", "`@No!",
                EditorKind::Death),
    items::Number('R', items::Left(" `$Warrior Skills`%:"), Shown::Plain, "`#", field::WarriorSkills,
                  " Warrior Skills Change ", "Enter Warrior Skills (0-100)?", 0, 100, 3),
    items::Number('S', items::Right(2, " `$Warrior Uses    `%: "), Shown::Plain, "`#", field::WarriorUses,
                  " Warrior Skill Uses Change ", "Enter Warrior Skill Uses (0-100)?", 0, 100, 4),
    items::Number('T', items::Left(" `$Mystic Skills `%:"), Shown::Plain, "`#", field::MysticSkills,
                  " Mystical Skills Change ", "Enter Mystical Skills (0-100)?", 0, 100, 3),
    items::Number('U', items::Right(2, " `$Mystic Uses     `%: "), Shown::Plain, "`#", field::MysticUses,
                  " Mystical Skill Uses Change ", "Enter Mystical Skill Uses (0-100)?", 0, 100, 4),
    items::Number('V', items::Left(" `$Thief Skills  `%:"), Shown::Plain, "`#", field::ThiefSkills,
                  " Thieving Skills Change ", "Enter Thieving Skills (0-100)?", 0, 100, 3),
    items::Number('W', items::Right(2, " `$Thief Uses      `%: "), Shown::Plain, "`#", field::ThiefUses,
                  " Thieving Skill Uses Change ", "Enter Thieving Skill Uses (0-100)?", 0, 100, 4),
    items::Custom('Z', items::Left(" `%Married To    `%:"), Shown::MarriedTo, field::MarriedTo, EditorKind::None, 0),
    items::Flag('@', items::Right(3, " `%Seen Dragon?    `%: "), field::SeenDragon, 4),
};

// Item H's label for a female player; the table holds a male player's.
inline constexpr std::string_view kSeenBardLabel = " `%Seen the `$Bard?  `%: ";

// The item of the key (upper case), or nullptr.
const MainItem* MainItemForKey(char key);
// The item that shows the record field, or nullptr.
const MainItem* MainItemOfField(const RecordField& f);

// Where an item's place is, from its position in the table.
int ItemRow(const MainItem& item);
int ItemColumn(const MainItem& item);
int ValueColumn(const MainItem& item);
bool IsLeftItem(const MainItem& item);
// The right-hand item of the row of a left one.
const MainItem& RightNeighbour(const MainItem& item);

// The change of key P in memory: death takes every hit point; bringing a
// player back fills them up to the maximum but never takes away any above it.
void ToggleDeath(PlayerRecord& p);

// The key in brackets, and that followed by the label, as coded text.
std::string KeyInBrackets(char key);
std::string KeyAndLabel(const MainItem& item);

}  // namespace korvax
