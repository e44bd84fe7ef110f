#pragma once

#include <cstdint>

#include "marriage/marriage_state.h"
#include "session/session.h"

namespace korvax {

// The kind of a requested marriage change. The Married To command carries
// each kind out by it, and the confirmation texts and the same-sex question
// word themselves by it; the debug boxes show its number. "Spouse" is a
// player spouse; "free" and "married" say whether the character named is
// married already.
enum class ChangeCode : std::uint8_t {
  MarryUnmarried = 1,                  // both unmarried: marry the two
  MarryMarried = 2,                    // divorce the requested player, marry the two
  DivorceViolet = 3,
  DivorceSethAble = 4,
  LeaveSpouseForUnmarried = 5,         // divorce the current player, marry the two
  LeaveSpouseForMarried = 6,           // divorce both from their spouses, marry the two
  LeaveSpouseForFreeViolet = 7,
  LeaveSpouseForFreeSethAble = 8,
  MarryFreeViolet = 9,
  MarryFreeSethAble = 10,
  LeaveVioletForUnmarried = 11,
  LeaveSethAbleForUnmarried = 12,
  LeaveVioletForMarried = 13,          // divorce both, marry the two
  LeaveSethAbleForMarried = 14,
  LeaveSpouseForMarriedViolet = 15,    // also divorces Violet from her husband
  LeaveSpouseForMarriedSethAble = 16,  // also divorces Seth Able from his wife
  LeaveVioletForSethAblesWife = 17,    // both divorced from their characters
  LeaveSethAbleForVioletsHusband = 18,
  MarryVioletsHusband = 19,            // divorce him from Violet, marry the two
  MarrySethAblesWife = 20,
  LeaveSpouseForVioletsHusband = 21,
  LeaveSpouseForSethAblesWife = 22,
  MarryMarriedViolet = 23,             // divorce her husband, marry her
  MarryMarriedSethAble = 24,
  NotHandled = 255,                    // no change; the "not handled" advisory
};
// The number the debug boxes show.
constexpr int CodeNumber(ChangeCode code) { return static_cast<int>(code); }

// What the operator may ask for besides a record number.
inline constexpr SpouseNumber kDivorceRequest = kNobody;
inline constexpr SpouseNumber kNpcRequest{std::int16_t{-2}};

// The present spouse of the requested player, read through slot 4; for
// kNpcRequest, the spouse of the current player's spouse.
SpouseNumber RequestedSpouse(Session& s, MarriageState& m, SpouseNumber request);

// The code of a request that is neither the current player nor the current
// spouse, made by a player who is not married to Violet or Seth Able (or who
// asks for kNpcRequest). Writes no record, but it is not free of effects:
// every rule that looks at an NPC marriage file runs that file's check
// afresh (npc_files.h), which reads spouses into slots 7 and 8 and may delete
// the file, report it on the console and wait for a key; and the rules that
// look at the requested player's spouse read it into slot 4.
ChangeCode ClassifyMarriageChange(Session& s, MarriageState& m, SpouseNumber request);

}  // namespace korvax
