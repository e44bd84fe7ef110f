/*
 * Finds where the screen shows a field and produces the coded text shown there. ScreenPlace and
 * ShownValue both try the main items before the Extended Info keys, so place and text agree.
 * ShownValue takes most values from s.CurrentPlayer but the marriage from the snapshot, so the
 * caller must load that same record into the session first.
 */
#include "cli/field_values.h"

#include "console/input.h"
#include "items/extended_items.h"
#include "items/field_display.h"
#include "items/main_items.h"
#include "items/married_to_text.h"

namespace korvax {
namespace {

char ExtendedKey(const RecordField& f) {
  if (const ExtendedFlagItem* flag = ExtendedItemOfField(kExtendedFlagItems, f)) return flag->key;
  if (const ExtendedNumberItem* number = ExtendedItemOfField(kExtendedNumberItems, f)) return number->key;
  // Both callers test the key as a condition, so 0 sends them on to their next case.
  return 0;
}

// What the main screen's Married To item shows for the record, from what
// was read: the checks of the screen see the same files.
MarriedToFacts MarriedToFactsOf(const GameSnapshot& g, std::size_t record) {
  const SpouseNumber marriedTo = MarriedToOf(g.records[record]);
  MarriedToFacts married{marriedTo, std::nullopt, nullptr};
  // The NPC files are asked only when the record names nobody, the bard first.
  if (marriedTo.IsNobody()) {
    if (g.bard.Marries(record)) {
      married.character = &kSethAble;
    } else if (g.violet.Marries(record)) {
      married.character = &kViolet;
    }
  } else if (marriedTo.IsRecordNumber() && static_cast<std::size_t>(marriedTo.Value()) < g.records.size()) {
    // A number past the last record, such as 10 among 10 records, leaves spouseName empty instead
    // of reading outside the snapshot.
    married.spouseName = g.records[static_cast<std::size_t>(marriedTo.Value())].Text(field::Nickname);
  }
  return married;
}

}  // namespace

std::string ScreenPlace(const RecordField& f) {
  if (const MainItem* item = MainItemOfField(f)) return std::string(1, item->key);
  if (char key = ExtendedKey(f)) return std::string("$") + key;
  if (f.number.offset == field::LastTimeOn.offset) return "$";
  return "debug";
}

std::string ShownValue(Session& s, const GameSnapshot& g, std::size_t record, const RecordField& f) {
  const PlayerRecord& p = s.CurrentPlayer;
  // This comes before the main item lookup because the text needs the spouse's record and the NPC
  // files, which FieldDisplay is not handed.
  if (f.number.offset == field::MarriedTo.offset && !f.IsText()) return MarriedToDisplay(MarriedToFactsOf(g, record));
  if (const MainItem* item = MainItemOfField(f)) return FieldDisplay(s, item->key);
  if (char key = ExtendedKey(f)) return ExtendedFieldDisplay(s, key);
  if (f.IsText()) return p.Text(f.text);
  if (f.number.offset == field::MagicallyDelicious.offset) {
    return p.Get(field::MagicallyDelicious) == 1 ? "`$YES! " : "`@Nope! ";
  }
  return NumberText(p.Get(f.number));
}

}  // namespace korvax
