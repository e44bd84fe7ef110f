#include "marriage/classify.h"

#include "marriage/npc_files.h"

namespace korvax {

SpouseNumber RequestedSpouse(Session& s, MarriageState& m, std::int16_t request) {
  SpouseNumber looked = request == kNpcRequest
                            ? static_cast<SpouseNumber>(s.CurrentPlayer.Get(field::MarriedTo))
                            : request;
  ReadSlot(s, m, looked, Slot::RequestedSpouse);
  return static_cast<SpouseNumber>(m.InSlot(Slot::RequestedSpouse).Get(field::MarriedTo));
}

// The rules are tried in order and the first that matches gives the code.
// A requested player married both to a player and to a character counts as
// married to the character, because those rules come first.
ChangeCode ClassifyMarriageChange(Session& s, MarriageState& m, std::int16_t r) {
  // Nobody counts as -1 here, as in the record fields the rules compare.
  auto v = [&s, &m] { return AsSpouseNumber(CheckVioletFile(s, m)); };
  auto b = [&s, &m] { return AsSpouseNumber(CheckBardFile(s, m)); };
  const std::int32_t marriedTo = s.CurrentPlayer.Get(field::MarriedTo);
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  const bool male = sex == kMale;
  const bool female = sex == kFemale;
  const bool npc = r == kNpcRequest;
  const RecordNumber p = s.CurrentIndex;

  using enum ChangeCode;
  if (marriedTo >= 0) {
    if (r >= 0 && b() == r) return LeaveSpouseForSethAblesWife;
    if (r >= 0 && v() == r) return LeaveSpouseForVioletsHusband;
    if (npc && female && b() >= 0) return LeaveSpouseForMarriedSethAble;
    if (npc && male && v() >= 0) return LeaveSpouseForMarriedViolet;
    if (npc && female && b() == -1) return LeaveSpouseForFreeSethAble;
    if (npc && male && v() == -1) return LeaveSpouseForFreeViolet;
    // A character request gets this far only from a player of neither sex,
    // who has no character to marry; the changes that leave a spouse for a
    // player need a player to marry.
    if (npc) return NotHandled;
    if (RequestedSpouse(s, m, r) >= 0) return LeaveSpouseForMarried;
    if (RequestedSpouse(s, m, r) == -1 && v() != r && b() != r) return LeaveSpouseForUnmarried;
    return NotHandled;
  }

  if (marriedTo == -1 && v() != p && b() != p) {
    if (r >= 0 && b() == r) return MarrySethAblesWife;
    if (r >= 0 && v() == r) return MarryVioletsHusband;
    if (npc && female && b() == -1) return MarryFreeSethAble;
    if (npc && male && v() == -1) return MarryFreeViolet;
    if (r >= 0 && RequestedSpouse(s, m, r) >= 0) return MarryMarried;
    if (r >= 0 && RequestedSpouse(s, m, r) == -1) return MarryUnmarried;
    if (npc && male) return MarryMarriedViolet;
    if (npc && female) return MarryMarriedSethAble;
  }
  return NotHandled;
}

}  // namespace korvax
