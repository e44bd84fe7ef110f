/*
 * Words the value of an Extended Info key, looked up among the flags first and then the numbers; a
 * key in neither table gives an empty text.
 */
#include "items/extended_items.h"

#include "console/dialogs.h"
#include "console/input.h"

namespace korvax {
bool ShownAsYes(const PlayerRecord& p, const ExtendedFlagItem& item) {
  std::int32_t value = p.Get(item.field);
  // A 7 is yes for HighSpirits but no for HasHorse, whose only yes is 1.
  return item.anyNonZeroIsYes ? value != 0 : value == item.onValue;
}

std::string ExtendedFieldDisplay(Session& s, char key) {
  std::string text;
  if (const ExtendedFlagItem* flag = ExtendedItemForKey(kExtendedFlagItems, key)) {
    text = ShownAsYes(s.CurrentPlayer, *flag) ? "`$Yes! " : "`@Nope!";
  } else if (const ExtendedNumberItem* number = ExtendedItemForKey(kExtendedNumberItems, key)) {
    text = std::string(kExtendedValuePrefix) + GroupedNumber(s.CurrentPlayer.Get(number->field));
  }
  HideCursor(s);
  return text;
}

}  // namespace korvax
