#include "marriage/married_to.h"

#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

std::string MarriedToText(Session& s) {
  std::int32_t marriedTo = s.CurrentPlayer.Get(field::MarriedTo);
  const RecordNumber current = s.CurrentIndex;
  if (marriedTo == kNobody) {
    if (AnyNpcMarriageFile(s)) {
      if (CheckBardFile(s) == current) return std::string(kSethAble.marriedToText);
      if (CheckVioletFile(s) == current) return std::string(kViolet.marriedToText);
    }
    return MarriedToNobodyText();
  }
  // A spouse number that names no record of the file cannot be read; it is
  // shown for what it is, so the operator can mend it with Z.
  if (marriedTo < -1 || marriedTo >= PlayerCount(s)) return MarriedToNoSuchPlayerText(marriedTo);
  ReadSlot(s, static_cast<SpouseNumber>(marriedTo), Slot::Spouse);
  return MarriedToSpouseText(marriedTo, s.InSlot(Slot::Spouse).Text(field::Nickname));
}

}  // namespace

std::string MarriedToNobodyText() { return "`!" + NumberText(kNobody) + " `#Nobody!"; }

std::string MarriedToNoSuchPlayerText(std::int32_t marriedTo) {
  return "`!" + NumberText(marriedTo) + " `@No such player!";
}

std::string MarriedToSpouseText(std::int32_t marriedTo, std::string_view spouseName) {
  return "`!" + NumberText(marriedTo) + " `2" + std::string(spouseName);
}

std::string MarriedToDisplay(Session& s) {
  std::string text = MarriedToText(s);
  HideCursor(s);
  return text;
}

}  // namespace korvax
