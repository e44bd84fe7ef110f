/*
 * Draws the second screen of stats and runs its key loop. Each editing key goes through the same
 * steps: an OperatorChange is opened, PrepareEdit runs, RunExtendedCommand alters s.CurrentPlayer
 * and saves it, and Finish closes the change under the player's name. The flag and number items
 * live in two tables searched by key, and both the drawing and the commands use them, so an item
 * is shown and changed through the same field.
 */
#include "editor/extended_info.h"

#include <array>
#include <string_view>

#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/key_help.h"
#include "editor/live_record.h"
#include "editor/operator_change.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "validate/validate_stats.h"

namespace korvax {
namespace {

constexpr std::string_view kValuePrefix = "`!";

template <typename Item, std::size_t N>
const Item* Find(const std::array<Item, N>& items, char key) {
  for (const Item& item : items) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

void Toggle(Session& s, char key) {
  // The result of Find is used unchecked, so the key must belong to a flag item.
  // RunExtendedCommand sends every key here that it does not know otherwise, which means a key
  // added to kExtendedInfoKeys needs a table entry or a branch of its own there.
  const ExtendedFlagItem& item = *Find(kExtendedFlagItems, key);
  // The new value follows from what the screen shows, not from the raw number: a flag shown as Yes
  // becomes 0, whatever it held, and one shown as No gets its onValue.
  s.CurrentPlayer.Set(item.field, ShownAsYes(s.CurrentPlayer, item) ? 0 : item.onValue);
  SaveCurrentPlayer(s);
}

// A cancelled prompt assigns nothing: the field keeps what is on disk.
void EditNumber(Session& s, const ExtendedNumberItem& item) {
  if (auto value = EnterNumber(s, item.title, item.prompt, s.CurrentPlayer.Get(item.field), 0, kExtendedNumberMax)) {
    s.CurrentPlayer.Set(item.field, *value);
  }
  SaveCurrentPlayer(s);
}

// The first two characters of the first line of TIME.DAT, read under its
// lock and afresh for every drawing, since the game rewrites it. A Ctrl-Z
// ends the text of a DOS file, as a line end ends the line.
std::string LastResurrectionText(Session& s) {
  std::string path = GameFilePath(s, "TIME.DAT");
  // Without the file there is no number to show, and the text says so instead of raising an error
  // in the middle of a drawing.
  if (!FileExists(path)) return "`! Unknown!";
  std::string head = ReadFileHead(path, 2);
  // With no line end or Ctrl-Z among the two characters, find_first_of gives npos and both are
  // kept; "7" followed by a carriage return is cut to "7".
  head = head.substr(0, head.find_first_of("\r\n\x1A"));
  return std::string(kValuePrefix) + head;
}

std::string Decimal(const PlayerRecord& p, NumberField f) { return NumberText(p.Get(f)); }

void DrawDebugBlock(Session& s) {
  const PlayerRecord& p = s.CurrentPlayer;
  BlankLines(s, 1);
  WriteCodesLine(s, "~x06`0BAD stat value:       `!: `@" + Decimal(p, field::BadStatValue) +
                        "  `~x36`0  # of Days Gone    `!: `#" + Decimal(p, field::DaysGone));
  WriteCodesLine(s, "~x06`0Day `#ON_NOW `0last used  `!: `#" + Decimal(p, field::DayOnNowLastUsed) +
                        "  `~x36`0  Time came in game `!: `$" + p.Text(field::TimeCameInGame) + "`0");
  WriteCodesLine(s, "~x06`0Day # Last Reincarnated On`!: `#" + Decimal(p, field::DayLastReincarnated));
  BlankLines(s, 1);
  WriteCodesLine(s, "~x06`%Used only by `@LORD `%v4.06, v4.07, and v4.08 Beta: ");
  std::string delicious = "~x06  `0Is player `!\"Magically Delicious\" `0today?  `!: ";
  WriteCodesLine(s, delicious + (p.Get(field::MagicallyDelicious) == 1 ? "`$YES! " : "`@Nope! `0"));
  WriteCodesCentered(s, RepeatChar(40, '*'));
}

void DrawExtendedInfoScreen(Session& s) {
  // Fetches each value as it is drawn, so the screen shows the current player as it stands at that
  // moment.
  auto value = [&s](char key) { return ExtendedFieldDisplay(s, key); };
  s.Screen().ClearScreen();
  WriteCodesLine(s, "`%      ** EXTENDED INFO STATS EDITOR **  `$Korvax `#v" KORVAX_VERSION);
  BlankLines(s, 1);
  WriteCodesLine(s, "~x06`0(`$1`0) High Spirits?  : " + value('1') + "    ~x40`0(`$2`0) Warrior Kills : " + value('2'));
  WriteCodesLine(s, "~x06`0(`$3`0) Has a Horse?   : " + value('3') + "      ~x40`0(`$4`0) # Games Won   : " + value('4'));
  WriteCodesLine(s, "~x06`0(`$5`0) Times Laid     : " + value('5') + "       ~x40`0(`$6`0) # of Kids     : " + value('6'));
  WriteCodesLine(s, "~x06`0(`$7`0) Weird Forest Event?: " + value('7') + "  ~x40`0    Is `#On Now?    : " + value('8'));
  WriteCodesLine(s, "~x06`0    Last Time On       : " + std::string(kValuePrefix) +
                        Decimal(s.CurrentPlayer, field::LastTimeOn) + "        ~x40`0    Last Resurrection: " +
                        LastResurrectionText(s));
  WriteCodesLine(s, "~x06`0(`$9`0) `!Toggle `0High Spirits/Weird Event `!ON/OFF.");
  WriteCodesLine(s, "~x06`0(`$A`0) `!Repair `#Negative/Above-Range `@LORD `!stats. `!");
  WriteCodesCentered(s, RepeatChar(40, '*'));
  if (s.DebugMode) DrawDebugBlock(s);
  BlankLines(s, 1);
  WriteCodesLine(s, "     `@LORD `$information for player:  `0" + s.CurrentPlayer.Text(field::Nickname) + ".");
  BlankLines(s, 1);
  WriteCodesLine(s, "     `%Input menu key to change, or press `@\"Q\" `%to Save and Exit. ");
  WriteCodesLine(s, "     `%Your command, master?`@:");
  BlankLines(s, 1);
}

void RunExtendedCommand(Session& s, char key) {
  // Number items are looked up first; what is neither one of them nor '9' nor 'A' is taken for a
  // flag.
  if (const ExtendedNumberItem* item = Find(kExtendedNumberItems, key)) {
    EditNumber(s, *item);
  } else if (key == '9') {
    // Each flag is turned over by its own state, so with High Spirits on and the forest event off
    // the two change places rather than ending up alike. Each Toggle also saves the record.
    Toggle(s, '1');
    Toggle(s, '7');
  } else if (key == 'A') {
    NameChange(s, "repair", true);
    ValidateStats(s);
  } else {
    Toggle(s, key);
  }
}

}  // namespace

bool ShownAsYes(const PlayerRecord& p, const ExtendedFlagItem& item) {
  std::int32_t value = p.Get(item.field);
  // With anyNonZeroIsYes a value of 3 is a Yes even if onValue is 1; without it only onValue
  // itself is, and 3 shows as No. Toggle relies on this same answer, so the key always turns over
  // what the operator sees.
  return item.anyNonZeroIsYes ? value != 0 : value == item.onValue;
}

std::string ExtendedFieldDisplay(Session& s, char key) {
  // Stays empty for a key in neither table.
  std::string text;
  if (const ExtendedFlagItem* flag = Find(kExtendedFlagItems, key)) {
    text = ShownAsYes(s.CurrentPlayer, *flag) ? "`$Yes! " : "`@Nope!";
  } else if (const ExtendedNumberItem* number = Find(kExtendedNumberItems, key)) {
    text = std::string(kValuePrefix) + GroupedNumber(s.CurrentPlayer.Get(number->field));
  }
  HideCursor(s);
  return text;
}

// The list of keys closes onto the screen as it was; every other key but Q
// and Escape draws the screen again with what it changed.
Redraw ExtendedInfoEditor(Session& s) {
  DrawExtendedInfoScreen(s);
  for (;;) {
    char key = ReadChoiceFollowingFile(s, kExtendedInfoKeys, DrawExtendedInfoScreen);
    if (key == 'Q' || key == kLeaveKey) break;
    if (key == '?') {
      ShowExtendedInfoKeys(s);
      continue;
    }
    // One change for each key, so every edit is finished, or refused, by itself.
    OperatorChange change(s);
    PrepareEdit(s, DrawExtendedInfoScreen);
    try {
      RunExtendedCommand(s, key);
      // Reached only when the command ran through: a ChangeRefused jumps past it, is shown to the
      // operator, and the loop goes on with the screen drawn afresh.
      change.Finish(s, s.CurrentIndex, s.CurrentPlayer.Text(field::Nickname));
    } catch (const ChangeRefused& refusal) {
      ShowRefusedChange(s, refusal);
    }
    DrawExtendedInfoScreen(s);
  }
  // The main screen was drawn over, so it has to be drawn again whatever was changed here, even if
  // nothing was.
  return Redraw::Screen;
}

}  // namespace korvax
