#include "editor/main_screen.h"

#include <array>
#include <string>

#include "console/codes.h"
#include "console/input.h"
#include "editor/commands.h"
#include "editor/field_display.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// One item row: its two keys and the labels written before each value. The
// ~x codes in the labels put the left item at column 3 and the right item at
// column 47 whatever the length of the left value.
struct ItemRow {
  char leftKey;
  std::string_view leftLabel;
  char rightKey;
  std::string_view rightLabel;
};

constexpr std::array<ItemRow, 17> kItemRows = {{
    {'1', "~x03`@(`!1`@) `%Real Name    `%:", '2', "  ~x47`@(`!2`@) `%Level           `%: "},
    {'3', "~x03`@(`!3`@) `%Nickname     `%:", '4', "      ~x47`@(`!4`@) `%Hit Points      `%: "},
    {'5', "~x03`@(`!5`@) `%Experience   `%:", '6', "       ~x47`@(`!6`@) `%Hit Max         `%: "},
    {'7', "~x03`@(`!7`@) `%Weapon Name  `%:", '8', "      ~x47`@(`!8`@) `%Weapon Num      `%: "},
    {'9', "~x03`@(`!9`@) `%Forest Fights`%:", '0', "  ~x47`@(`!0`@) `%Player Fights   `%: "},
    {'A', "~x03`@(`!A`@) `%Skill Class  `%:", 'B', "     ~x47`@(`!B`@) `%Sex of Player   `%: "},
    {'C', "~x03`@(`!C`@) `%Strength     `%:", 'D', "       ~x47`@(`!D`@) `%Seen Master?    `%: "},
    {'E', "~x03`@(`!E`@) `%Defense      `%:", 'F', "       ~x47`@(`!F`@) `%Heard Bard Sing?`%: "},
    {'G', "~x03`@(`!G`@) `%Charm        `%:", 'H', "     ~x47`@(`!H`@)`%"},
    {'I', "~x03`@(`!I`@) `%Gems         `%:", 'J', "      ~x47`@(`!J`@) `%Flirted Player? `%: "},
    {'K', "~x03`@(`!K`@) `%Armour Name  `%:", 'L', "     ~x47`@(`!L`@) `%Armour Num      `%: "},
    {'M', "~x03`@(`!M`@) `%Gold in Hand `%:`@$", 'N', "   ~x47`@(`!N`@) `%Asleep at Inn?  `%: "},
    {'O', "~x03`@(`!O`@) `%Gold in Bank `%:`@$", 'P', "   ~x47`@(`!P`@) `%Is Player Dead? `%: "},
    {'R', "~x03`@(`!R`@) `$Warrior Skills`%:", 'S', "  ~x47`@(`!S`@) `$Warrior Uses    `%: "},
    {'T', "~x03`@(`!T`@) `$Mystic Skills `%:", 'U', "  ~x47`@(`!U`@) `$Mystic Uses     `%: "},
    {'V', "~x03`@(`!V`@) `$Thief Skills  `%:", 'W', "  ~x47`@(`!W`@) `$Thief Uses      `%: "},
    {'Z', "~x03`@(`!Z`@) `%Married To    `%:", '@', "   ~x47`@(`!@`@) `%Seen Dragon?    `%: "},
}};

void SetSeenVioletOrBardLabel(Session& s) {
  std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  if (sex == kMale) s.SeenVioletOrBardLabel = " `%Seen `$Violet?    `%: ";
  if (sex == kFemale) s.SeenVioletOrBardLabel = " `%Seen the `$Bard?  `%: ";
}

std::string PositionText(Session& s) {
  return "`$" + NumberText(s.CurrentIndex + 1) + " `!of `@" + NumberText(PlayerCount(s)) + " `!players.";
}

}  // namespace

void DrawEditorScreen(Session& s) {
  SetSeenVioletOrBardLabel(s);
  s.Screen().SetAttribute(0x07);
  s.Screen().ClearScreen();
  WriteCodesCentered(s, "`%** `$ Quillmar KORVAX `%LORD Tharnel Utility `$v" KORVAX_VERSION " `%**");
  WriteCodesCentered(s, "`@LORD `%Account Number: " + PositionText(s));
  for (const ItemRow& row : kItemRows) {
    std::string rightLabel(row.rightLabel);
    if (row.rightKey == 'H') rightLabel += s.SeenVioletOrBardLabel;
    WriteCodesLine(s, std::string(row.leftLabel) + FieldDisplay(s, row.leftKey) + rightLabel +
                          FieldDisplay(s, row.rightKey));
  }
  WriteCodesLine(s, "~x24`@(`!#`@) `%\"Clean Slate\" Player Reset");
  WriteCodesLine(s, "~x03`@(`!X`@) `%Delete Player    `@(`!Y`@) `%Search By Name    `@(`!$`@) `%Extended Info");
  WriteCodesLine(s, "~x03`@(`!]`@) `%Advance One      `@(`![`@) `%Back Up One       `@(`!*`@) `%New Day For Player");
  WriteCodes(s, "~x03`$    Input key to change, or `%Q `$to quit and save.");
}

void EditorLoop(Session& s) {
  DrawEditorScreen(s);
  for (;;) {
    char key = ReadChoice(s, kMainScreenKeys);
    if (key == 'Q') return;
    if (CommandHandler handler = CommandForKey(key)) handler(s);
  }
}

void AdvanceOne(Session& s) {
  s.CurrentIndex = static_cast<RecordNumber>(s.CurrentIndex + 1);
  if (s.CurrentIndex > static_cast<std::uint16_t>(EditableRecords(s) - 1)) s.CurrentIndex = 0;
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
}

void BackUpOne(Session& s) {
  if (s.CurrentIndex == 0) {
    s.CurrentIndex = static_cast<RecordNumber>(EditableRecords(s) - 1);
  } else {
    --s.CurrentIndex;
  }
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
}

}  // namespace korvax
