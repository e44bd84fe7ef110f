#include "marriage/married_to.h"

#include <optional>

#include "console/dialogs.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"

namespace korvax {

MarriedToFacts CheckMarriedTo(Session& s, MarriageState& m) {
  MarriedToFacts married{s.CurrentPlayer.Get(field::MarriedTo), std::nullopt, nullptr};
  const RecordNumber current = s.CurrentIndex;
  if (married.marriedTo == kNobody) {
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
  if (married.marriedTo < -1 || married.marriedTo >= PlayerCount(s)) return married;
  ReadSlot(s, m, static_cast<SpouseNumber>(married.marriedTo), Slot::Spouse);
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
