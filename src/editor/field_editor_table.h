#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "session/player_record.h"

namespace korvax {

// How a main-screen key changes its field.
enum class EditorKind : std::uint8_t {
  Number,  // a number prompt within a range
  Text,    // a text prompt up to the field's length
  Toggle,  // 5 becomes 0, anything else 5
  Cycle,   // 1, 2, 3, 1; other values stay
  Death,   // the dead flag, which also sets the hit points
};

// Where the changed value is drawn again: a run of blanks from column and
// row, then the value. A wider blank run wipes the neighbouring item, which
// is then drawn again with its label from column 47; a change that shows
// elsewhere on the screen redraws the whole screen afterwards.
struct Repaint {
  int column = 0;
  int row = 0;
  int blanks = 0;  // 0: no value of its own is drawn
  bool wholeScreen = false;
  char againKey = 0;
  std::string_view againLabel;
};

constexpr Repaint At(int column, int row, int blanks) { return {column, row, blanks, false, 0, {}}; }
constexpr Repaint AtThenScreen(int column, int row, int blanks) { return {column, row, blanks, true, 0, {}}; }
constexpr Repaint AtThenItem(int column, int row, int blanks, char key, std::string_view label) {
  return {column, row, blanks, false, key, label};
}
inline constexpr Repaint kWholeScreen{0, 0, 0, true, 0, {}};

struct FieldEditorEntry {
  char key;
  EditorKind kind;
  NumberField number;
  TextField text;
  std::string_view title;
  std::string_view prompt;
  std::int32_t minimum;
  std::int32_t maximum;
  Repaint repaint;
};

constexpr FieldEditorEntry NumberEditor(char key, NumberField f, std::string_view title,
                                        std::string_view prompt, std::int32_t minimum,
                                        std::int32_t maximum, Repaint repaint) {
  return {key, EditorKind::Number, f, {}, title, prompt, minimum, maximum, repaint};
}
constexpr FieldEditorEntry TextEditor(char key, TextField f, std::string_view title,
                                      std::string_view prompt, Repaint repaint) {
  return {key, EditorKind::Text, {}, f, title, prompt, 0, 0, repaint};
}
constexpr FieldEditorEntry FlagEditor(char key, EditorKind kind, NumberField f, Repaint repaint) {
  return {key, kind, f, {}, {}, {}, 0, 0, repaint};
}

// The labels of the items that the two name editors wipe and draw again.
inline constexpr std::string_view kLevelLabel = "`@(`!2`@) `%Level           `%: ";
inline constexpr std::string_view kHitPointsLabel = "`@(`!4`@) `%Hit Points      `%: ";

// One line per key of the main screen, in the screen's order.
inline constexpr std::array kFieldEditors = {
    TextEditor('1', field::RealName, " Player Real Name Change ", "Enter REAL name for player",
               AtThenItem(21, 3, 50, '2', kLevelLabel)),
    NumberEditor('2', field::Level, " Level Change ", "Enter Game Level # (1-12)?", 1, 12, At(69, 3, 2)),
    TextEditor('3', field::Nickname, " Player LORD Name Change ", "Enter LORD Name of player",
               AtThenItem(21, 4, 20, '4', kHitPointsLabel)),
    NumberEditor('4', field::HitPoints, " Hit-Points Change ", "Enter # of Hit-Points (0-32000)?", 0, 32000,
                 At(69, 4, 6)),
    NumberEditor('5', field::Experience, " Exp. Points Change ", "Enter Exp. Points (0 to 2 Billion)?", 0,
                 MoneyLimit, At(21, 5, 14)),
    NumberEditor('6', field::HitMax, " Max Hit-Points Change ", "Enter # of Max Hit-Points (1-32000)?", 1,
                 32000, At(69, 5, 6)),
    TextEditor('7', field::WeaponName, " Weapon Name Change ", "Enter Weapon Name", At(21, 6, 20)),
    NumberEditor('8', field::WeaponNum, " Weapon Number Change ", "Enter Weapon Number (0-15)?", 0, 15,
                 At(69, 6, 3)),
    NumberEditor('9', field::ForestFights, " Forest Fights Change ", "Enter Forest Fights Left (0-32000)?", 0,
                 32000, At(21, 7, 6)),
    NumberEditor('0', field::PlayerFights, " Human Fights Change ", "Enter Player Fights Left (0-32000)?", 0,
                 32000, At(69, 7, 6)),
    FlagEditor('A', EditorKind::Cycle, field::SkillClass, At(21, 8, 19)),
    FlagEditor('B', EditorKind::Toggle, field::SexOfPlayer, kWholeScreen),
    NumberEditor('C', field::Strength, " Strength Points Change ", "Enter Strength Points (0-32000)?", 0, 32000,
                 At(21, 9, 7)),
    FlagEditor('D', EditorKind::Toggle, field::SeenMaster, At(69, 9, 3)),
    NumberEditor('E', field::Defense, " Defense Points Change ", "Enter Defense Points (0-32000)?", 0, 32000,
                 At(21, 10, 7)),
    FlagEditor('F', EditorKind::Toggle, field::HeardBardSing, At(69, 10, 3)),
    NumberEditor('G', field::Charm, " Charm Points Change ", "Enter Charm Points (0-32000)?", 0, 32000,
                 At(21, 11, 6)),
    FlagEditor('H', EditorKind::Toggle, field::SeenVioletOrBard, At(69, 11, 4)),
    NumberEditor('I', field::Gems, " Gems Change ", "Enter # of Gems (0-32000)?", 0, 32000, At(21, 12, 6)),
    FlagEditor('J', EditorKind::Toggle, field::FlirtedPlayer, At(69, 12, 4)),
    TextEditor('K', field::ArmourName, " Armour Name Change ", "Enter Armour Name", At(21, 13, 20)),
    NumberEditor('L', field::ArmourNum, " Armour # Change ", "Enter Armour Number (0-15)?", 0, 15,
                 At(69, 13, 3)),
    NumberEditor('M', field::GoldInHand, " Gold Points Change ", "Enter Gold in Hand (0 to 2 Billion)?", 0,
                 MoneyLimit, AtThenScreen(21, 14, 14)),
    FlagEditor('N', EditorKind::Toggle, field::AsleepAtInn, At(69, 14, 5)),
    NumberEditor('O', field::GoldInBank, " Gold Points Change ", "Enter Gold in Bank (0 to 2 Billion)?", 0,
                 MoneyLimit, AtThenScreen(21, 15, 14)),
    FlagEditor('P', EditorKind::Death, field::IsPlayerDead, kWholeScreen),
    NumberEditor('R', field::WarriorSkills, " Warrior Skills Change ", "Enter Warrior Skills (0-100)?", 0, 100,
                 At(22, 16, 3)),
    NumberEditor('S', field::WarriorUses, " Warrior Skill Uses Change ", "Enter Warrior Skill Uses (0-100)?", 0,
                 100, At(69, 16, 4)),
    NumberEditor('T', field::MysticSkills, " Mystical Skills Change ", "Enter Mystical Skills (0-100)?", 0, 100,
                 At(22, 17, 3)),
    NumberEditor('U', field::MysticUses, " Mystical Skill Uses Change ", "Enter Mystical Skill Uses (0-100)?", 0,
                 100, At(69, 17, 4)),
    NumberEditor('V', field::ThiefSkills, " Thieving Skills Change ", "Enter Thieving Skills (0-100)?", 0, 100,
                 At(22, 18, 3)),
    NumberEditor('W', field::ThiefUses, " Thieving Skill Uses Change ", "Enter Thieving Skill Uses (0-100)?", 0,
                 100, At(69, 18, 4)),
    FlagEditor('@', EditorKind::Toggle, field::SeenDragon, At(69, 19, 4)),
};

}  // namespace korvax
