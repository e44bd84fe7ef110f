#include "marriage/missing_spouse.h"

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// The changes that divorce the current player from its player spouse.
bool ReadsCurrentSpouse(ChangeCode code) {
  using enum ChangeCode;
  switch (code) {
    case LeaveSpouseForUnmarried:
    case LeaveSpouseForMarried:
    case LeaveSpouseForFreeViolet:
    case LeaveSpouseForFreeSethAble:
    case LeaveSpouseForMarriedViolet:
    case LeaveSpouseForMarriedSethAble:
    case LeaveSpouseForVioletsHusband:
    case LeaveSpouseForSethAblesWife: return true;
    default: return false;
  }
}

// The changes that divorce the requested player from its player spouse. A
// requested player also named by a character's file is divorced from the
// character instead, which only clears its MarriedTo.
bool ReadsRequestedSpouse(ChangeCode code) {
  using enum ChangeCode;
  switch (code) {
    case MarryMarried:
    case LeaveSpouseForMarried:
    case LeaveVioletForMarried:
    case LeaveSethAbleForMarried: return true;
    default: return false;
  }
}

}  // namespace

bool NamesNoRecord(const Session& s, SpouseNumber n) { return n.Value() < -1 || n.Value() >= RecordsInFile(s); }

std::string MissingSpouseText(const Session& s, std::string_view name, SpouseNumber spouse) {
  const std::string where =
      NamesNoRecord(s, spouse) ? ", has no record in PLAYER.DAT." : ", lies beyond the 255 records Korvax edits.";
  return StripCodes(s, " Player #" + NumberText(spouse.Value()) + ", the spouse of " + std::string(name) + where);
}

bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, bool readsCurrentSpouse, bool readsRequestedSpouse) {
  const std::int32_t count = EditableRecords(s);
  std::string name = s.CurrentPlayer.Text(field::Nickname);
  SpouseNumber spouse = readsCurrentSpouse ? q.spouse : kNobody;
  if (spouse.Value() < count && readsRequestedSpouse && q.requested.IsRecordNumber()) {
    PlayerRecord requested;
    ReadPlayerRecord(s, q.requested.Value(), requested);
    name = requested.Text(field::Nickname);
    spouse = MarriedToOf(requested);
  }
  if (spouse.Value() < count) return false;
  ShowMessage(s, "Advisory:", MissingSpouseText(s, name, spouse) + "| No changes made.");
  return true;
}

bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, ChangeCode code) {
  return RefuseMissingSpouse(s, q, ReadsCurrentSpouse(code), ReadsRequestedSpouse(code));
}

}  // namespace korvax
