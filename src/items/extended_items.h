#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/player_record.h"
#include "session/record_fields.h"
#include "session/session.h"

namespace korvax {

// The items of the Extended Info screen that its keys change.

// A yes/no item. Each is shown as yes on its own rule; a toggle turns a value
// shown as yes into 0 and anything else into the field's "on" value, so a
// stray value such as 7 in HighSpirits, shown as yes, is switched off.
struct ExtendedFlagItem {
  char key;
  NumberField field;
  std::int32_t onValue;
  bool anyNonZeroIsYes;
  // The item's name on the screen, as the change log calls it.
  std::string_view label;
};

inline constexpr std::array<ExtendedFlagItem, 4> kExtendedFlagItems = {{
    {'1', field::HighSpirits, 1, true, "High Spirits?"},
    {'3', field::HasHorse, 1, false, "Has a Horse?"},
    {'7', field::WeirdForestEvent, kFlagYes, false, "Weird Forest Event?"},
    {'8', field::OnNow, 1, true, "Is On Now?"},
}};
bool ShownAsYes(const PlayerRecord& p, const ExtendedFlagItem& item);

// A number item: each takes 0 to kStatLimit.
struct ExtendedNumberItem {
  char key;
  NumberField field;
  std::string_view title;
  std::string_view prompt;
  std::string_view label;
};

inline constexpr std::array<ExtendedNumberItem, 4> kExtendedNumberItems = {{
    {'2', field::WarriorKills, " Kills Change ", "Enter # of player Kills (0-32000)?", "Warrior Kills"},
    {'4', field::GamesWon, " Wins Change ", "Enter # of Games Won (0-32000)?", "# Games Won"},
    {'5', field::TimesLaid, " Lays Change ", "Enter # of Lays (0-32000)?", "Times Laid"},
    {'6', field::Kids, " Kids Change ", "Enter # of Kids (0-32000)?", "# of Kids"},
}};

// The item of the key in the table, or nullptr.
template <typename Item, std::size_t N>
const Item* ExtendedItemForKey(const std::array<Item, N>& items, char key) {
  for (const Item& item : items) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

// The item of the table that shows the record field, or nullptr (a text
// field is on none).
template <typename Item, std::size_t N>
const Item* ExtendedItemOfField(const std::array<Item, N>& items, const RecordField& f) {
  if (f.IsText()) return nullptr;
  for (const Item& item : items) {
    if (item.field.offset == f.number.offset) return &item;
  }
  return nullptr;
}

// What every value of the screen starts with.
inline constexpr std::string_view kExtendedValuePrefix = "`!";

// The value text of item 1 to 8 of the Extended Info screen. Hides the
// cursor, as every display text does.
std::string ExtendedFieldDisplay(Session& s, char key);

}  // namespace korvax
