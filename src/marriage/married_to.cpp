#include "marriage/married_to.h"

#include <optional>

#include "console/dialogs.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"

namespace korvax {

MarriedToFacts CheckMarriedTo(Session& s, MarriageState& m) {
  MarriedToFacts married{MarriedToOf(s.CurrentPlayer), std::nullopt, nullptr};
  const RecordNumber current = s.CurrentIndex;
  if (married.marriedTo.IsNobody()) {
    if (AnyNpcMarriageFile(s, m)) {
      if (CheckBardFile(s, m) == current) {
        married.character = &kSethAble;
      } else if (CheckVioletFile(s, m) == current) {
        married.character = &kViolet;
      }
    }
    return married;
  }
  // A spouse number that names no record of the file cannot be read; it is
  // shown for what it is, so the operator can mend it with Z.
  if (married.marriedTo.Value() < -1 || married.marriedTo.Value() >= PlayerCount(s)) return married;
  ReadSlot(s, m, married.marriedTo, Slot::Spouse);
  married.spouseName = m.InSlot(Slot::Spouse).Text(field::Nickname);
  return married;
}

std::string CheckedMarriedToText(Session& s, MarriageState& m) {
  const std::string text = MarriedToDisplay(CheckMarriedTo(s, m));
  HideCursor(s);
  return text;
}

// The step has a state of its own: what it reads goes with it, so the next
// drawing shows the files as they are then.
MarriedToFacts CheckMarriedToForScreen(Session& s) {
  MarriageState m;
  m.Drawing.emplace();
  MarriedToFacts married;
  RunChecksAsAStep(s, m, [&] { married = CheckMarriedTo(s, m); });
  return married;
}

}  // namespace korvax
