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

bool NamesNoRecord(Session& s, std::int32_t n) { return n < -1 || n >= RecordsInFile(s); }

std::string MissingSpouseText(Session& s, std::string_view name, std::int32_t spouse) {
  const std::string where =
      NamesNoRecord(s, spouse) ? ", has no record in PLAYER.DAT." : ", lies beyond the 255 records Korvax edits.";
  return StripCodes(s, " Player #" + NumberText(spouse) + ", the spouse of " + std::string(name) + where);
}

bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, bool readsCurrentSpouse, bool readsRequestedSpouse) {
  const std::int32_t count = EditableRecords(s);
  std::string name = s.CurrentPlayer.Text(field::Nickname);
  std::int32_t spouse = readsCurrentSpouse ? q.spouse : -1;
  if (spouse < count && readsRequestedSpouse && q.requested >= 0) {
    PlayerRecord requested;
    ReadPlayerRecord(s, q.requested, requested);
    name = requested.Text(field::Nickname);
    spouse = requested.Get(field::MarriedTo);
  }
  if (spouse < count) return false;
  ShowMessage(s, "Advisory:", MissingSpouseText(s, name, spouse) + "| No changes made.");
  return true;
}

bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, ChangeCode code) {
  return RefuseMissingSpouse(s, q, ReadsCurrentSpouse(code), ReadsRequestedSpouse(code));
}

}  // namespace korvax
