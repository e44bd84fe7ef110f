#include "marriage/classify.h"

#include "marriage/npc_files.h"

namespace korvax {

SpouseNumber RequestedSpouse(Session& s, MarriageState& m, SpouseNumber request) {
  const SpouseNumber looked = request == kNpcRequest ? MarriedToOf(s.CurrentPlayer) : request;
  ReadSlot(s, m, looked, Slot::RequestedSpouse);
  return MarriedToOf(m.InSlot(Slot::RequestedSpouse));
}

// The rules are tried in order and the first that matches gives the code.
// A requested player married both to a player and to a character counts as
// married to the character, because those rules come first.
ChangeCode ClassifyMarriageChange(Session& s, MarriageState& m, SpouseNumber r) {
  // Nobody counts as -1 here, as in the record fields the rules compare.
  auto v = [&s, &m] { return AsSpouseNumber(CheckVioletFile(s, m)); };
  auto b = [&s, &m] { return AsSpouseNumber(CheckBardFile(s, m)); };
  const SpouseNumber marriedTo = MarriedToOf(s.CurrentPlayer);
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  const bool male = sex == kMale;
  const bool female = sex == kFemale;
  const bool npc = r == kNpcRequest;
  const bool player = r.IsRecordNumber();
  const SpouseNumber p(s.CurrentIndex);

  using enum ChangeCode;
  if (marriedTo.IsRecordNumber()) {
    if (player && b() == r) return LeaveSpouseForSethAblesWife;
    if (player && v() == r) return LeaveSpouseForVioletsHusband;
    if (npc && female && b().IsRecordNumber()) return LeaveSpouseForMarriedSethAble;
    if (npc && male && v().IsRecordNumber()) return LeaveSpouseForMarriedViolet;
    if (npc && female && b().IsNobody()) return LeaveSpouseForFreeSethAble;
    if (npc && male && v().IsNobody()) return LeaveSpouseForFreeViolet;
    // A character request gets this far only from a player of neither sex,
    // who has no character to marry; the changes that leave a spouse for a
    // player need a player to marry.
    if (npc) return NotHandled;
    if (RequestedSpouse(s, m, r).IsRecordNumber()) return LeaveSpouseForMarried;
    if (RequestedSpouse(s, m, r).IsNobody() && v() != r && b() != r) return LeaveSpouseForUnmarried;
    return NotHandled;
  }

  if (marriedTo.IsNobody() && v() != p && b() != p) {
    if (player && b() == r) return MarrySethAblesWife;
    if (player && v() == r) return MarryVioletsHusband;
    if (npc && female && b().IsNobody()) return MarryFreeSethAble;
    if (npc && male && v().IsNobody()) return MarryFreeViolet;
    if (player && RequestedSpouse(s, m, r).IsRecordNumber()) return MarryMarried;
    if (player && RequestedSpouse(s, m, r).IsNobody()) return MarryUnmarried;
    if (npc && male) return MarryMarriedViolet;
    if (npc && female) return MarryMarriedSethAble;
  }
  return NotHandled;
}

}  // namespace korvax
