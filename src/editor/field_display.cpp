/*
 * Gives the colored text of a main-screen item for its key. FieldDisplay hands the key to
 * DisplayText, which works out the skill class, the sex and the spouse by itself and finds the
 * rest in the kItems table, where ItemText turns the field into text by its Shown kind. Values
 * come from s.CurrentPlayer; only the spouse may need more, from the marriage files or another
 * player's record.
 */
#include "editor/field_display.h"

#include <array>

#include "session/text.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

enum class Shown { Text, Grouped, Plain, Flag };

// How the main screen shows one item: the field, its form and color prefix;
// for flags the texts for 5 and for anything else. Level keeps a trailing
// blank and the flag texts are padded so a shorter value repainted in place
// covers a longer one.
struct ItemDisplay {
  char key;
  Shown shown;
  std::string_view prefix;
  NumberField number;
  TextField text;
  std::string_view yes;
  std::string_view no;
  std::string_view suffix;
};

// These fill the member an item does not use. ItemText reads only the field that belongs to the
// item's kind, so they are never looked up in a record.
constexpr NumberField kNoNumber{0, 0, false};
constexpr TextField kNoText{0, 0};

constexpr ItemDisplay Text(char key, std::string_view prefix, TextField f) {
  return {key, Shown::Text, prefix, kNoNumber, f, {}, {}, {}};
}
// The suffix is added for Plain items only; ItemText leaves it out for Grouped ones.
constexpr ItemDisplay Number(char key, Shown shown, std::string_view prefix, NumberField f,
                             std::string_view suffix = {}) {
  return {key, shown, prefix, f, kNoText, {}, {}, suffix};
}
// Both texts of a flag need the same width behind their two-character color code, or the longer
// shows through when repainted: "Yes" and "No!" are three wide, and the pair for J is padded to
// eight.
constexpr ItemDisplay Flag(char key, NumberField f, std::string_view yes = "`$Yes",
                           std::string_view no = "`@No!") {
  return {key, Shown::Flag, {}, f, kNoText, yes, no, {}};
}

// A, B and Z have no entry because DisplayText answers them before it searches the table.
constexpr std::array kItems = {
    Text('1', "`!", field::RealName),
    Number('2', Shown::Plain, "`@", field::Level, " "),
    Text('3', "`$", field::Nickname),
    Number('4', Shown::Grouped, "`$", field::HitPoints),
    Number('5', Shown::Grouped, "`!", field::Experience),
    Number('6', Shown::Grouped, "`$", field::HitMax),
    Text('7', "`!", field::WeaponName),
    Number('8', Shown::Plain, "`#", field::WeaponNum),
    Number('9', Shown::Grouped, "`!", field::ForestFights),
    Number('0', Shown::Grouped, "`!", field::PlayerFights),
    Number('C', Shown::Grouped, "`$", field::Strength),
    Flag('D', field::SeenMaster),
    Number('E', Shown::Grouped, "`$", field::Defense),
    Flag('F', field::HeardBardSing),
    Number('G', Shown::Grouped, "`$", field::Charm),
    Flag('H', field::SeenVioletOrBard),
    Number('I', Shown::Grouped, "`!", field::Gems),
    Flag('J', field::FlirtedPlayer, "`$Yes     ", "`@Not yet."),
    Text('K', "`!", field::ArmourName),
    Number('L', Shown::Plain, "`#", field::ArmourNum),
    Number('M', Shown::Grouped, "`!", field::GoldInHand),
    Flag('N', field::AsleepAtInn),
    Number('O', Shown::Grouped, "`!", field::GoldInBank),
    Flag('P', field::IsPlayerDead),
    Number('R', Shown::Plain, "`#", field::WarriorSkills),
    Number('S', Shown::Plain, "`#", field::WarriorUses),
    Number('T', Shown::Plain, "`#", field::MysticSkills),
    Number('U', Shown::Plain, "`#", field::MysticUses),
    Number('V', Shown::Plain, "`#", field::ThiefSkills),
    Number('W', Shown::Plain, "`#", field::ThiefUses),
    Flag('@', field::SeenDragon),
};

std::string ItemText(const PlayerRecord& p, const ItemDisplay& item) {
  switch (item.shown) {
    case Shown::Text: return std::string(item.prefix) + p.Text(item.text);
    case Shown::Grouped: return std::string(item.prefix) + GroupedNumber(p.Get(item.number));
    case Shown::Plain:
      return std::string(item.prefix) + NumberText(p.Get(item.number)) + std::string(item.suffix);
    // Only kFlagYes counts as set; any other value, even one that is not zero, shows the text for
    // no.
    case Shown::Flag: return std::string(p.Get(item.number) == kFlagYes ? item.yes : item.no);
  }
  return {};
}

// A class other than 1 to 3 has no name and gives an empty text.
std::string SkillClassText(std::int32_t skillClass) {
  switch (skillClass) {
    case 1: return "`$Death Knight `0Skills";
    case 2: return "`$The Mystical `0Skills";
    case 3: return "`$The Thieving `0Skills";
    default: return {};
  }
}

std::string MarriedToText(Session& s) {
  std::int32_t marriedTo = s.CurrentPlayer.Get(field::MarriedTo);
  const RecordNumber current = s.CurrentIndex;
  // The marriage files matter only to a player whose record names no spouse, so a number in the
  // record hides what they say. Seth Able is asked about before Violet, and the blanks behind
  // "Violet!" bring it to the ten characters of "Seth Able!".
  if (marriedTo == kNobody) {
    if (AnyNpcMarriageFile(s)) {
      if (CheckBardFile(s) == current) return "`$Seth Able!";
      if (CheckVioletFile(s) == current) return "`0Violet!   ";
    }
    return "`!" + NumberText(-1) + " `#Nobody!";
  }
  // A spouse number that names no record of the file cannot be read; it is
  // shown for what it is, so the operator can mend it with Z.
  if (marriedTo < -1 || marriedTo >= PlayerCount(s)) return "`!" + NumberText(marriedTo) + " `@No such player!";
  // Only numbers from 0 to PlayerCount - 1 get here: with 3 players, 2 is read and 3 was answered
  // above. The read replaces whatever the session's spouse slot held, so a caller must not count
  // on that slot across a drawing.
  ReadSlot(s, static_cast<SpouseNumber>(marriedTo), Slot::Spouse);
  return "`!" + NumberText(marriedTo) + " `2" + s.InSlot(Slot::Spouse).Text(field::Nickname);
}

std::string DisplayText(Session& s, char key) {
  switch (key) {
    case 'A': return SkillClassText(s.CurrentPlayer.Get(field::SkillClass));
    // Any value but kFemale shows as Male, padded to the width of Female.
    case 'B': return s.CurrentPlayer.Get(field::SexOfPlayer) == kFemale ? "`$Female" : "`$Male  ";
    case 'Z': return MarriedToText(s);
    default: break;
  }
  for (const ItemDisplay& item : kItems) {
    if (item.key == key) return ItemText(s.CurrentPlayer, item);
  }
  return {};
}

}  // namespace

std::string FieldDisplay(Session& s, char key) {
  // The table holds its letters in upper case, so 'm' finds the same item as 'M'.
  std::string text = DisplayText(s, UpperCaseChar(key));
  HideCursor(s);
  return text;
}

}  // namespace korvax
