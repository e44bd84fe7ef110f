/*
 * Builds the coded value texts of the main screen: FieldDisplay finds the item by its key and
 * reads CurrentPlayer, while ItemValueText picks the form by the item's Shown kind for whichever
 * record it is given.
 */
#include "items/field_display.h"

#include "console/dialogs.h"
#include "console/input.h"
#include "session/text.h"

namespace korvax {
namespace {

std::string SkillClassText(std::int32_t skillClass) {
  switch (skillClass) {
    case 1: return "`$Death Knight `0Skills";
    case 2: return "`$The Mystical `0Skills";
    case 3: return "`$The Thieving `0Skills";
    // An empty text here makes FieldValueText fall back to the plain number, so a stray class
    // still shows in the log.
    default: return {};
  }
}

}  // namespace

// Level keeps a trailing blank and the flag texts are padded so a shorter
// value repainted in place covers a longer one.
std::string ItemValueText(const MainItem& item, const PlayerRecord& p) {
  switch (item.shown) {
    case Shown::Text: return std::string(item.prefix) + p.Text(item.text);
    case Shown::Grouped: return std::string(item.prefix) + GroupedNumber(p.Get(item.number));
    case Shown::Plain:
      return std::string(item.prefix) + NumberText(p.Get(item.number)) + std::string(item.suffix);
    case Shown::Flag: return std::string(p.Get(item.number) == kFlagYes ? item.yes : item.no);
    case Shown::SkillClass: return SkillClassText(p.Get(item.number));
    case Shown::MarriedTo: break;
  }
  // Married To ends here: its text needs the MarriedToFacts that FieldDisplay is handed, not the
  // record alone.
  return {};
}

std::string FieldDisplay(Session& s, char key, const MarriedToFacts* married) {
  const MainItem* item = MainItemForKey(UpperCaseChar(key));
  std::string text;
  if (item && item->shown != Shown::MarriedTo) text = ItemValueText(*item, s.CurrentPlayer);
  if (item && item->shown == Shown::MarriedTo && married) text = MarriedToDisplay(*married);
  HideCursor(s);
  return text;
}

}  // namespace korvax
