#pragma once

#include <cstdint>

#include "session/session.h"

namespace korvax {

// The kind of a requested marriage change, 1 to 24, or kNotHandled. The
// Married To command carries each kind out by its number, and the
// confirmation texts and the same-sex question word themselves by it.
using ChangeCode = std::uint8_t;
inline constexpr ChangeCode kNotHandled = 255;

// What the operator may ask for besides a record number.
inline constexpr std::int16_t kDivorceRequest = -1;
inline constexpr std::int16_t kNpcRequest = -2;

// The present spouse of the requested player, read through slot 4; for
// kNpcRequest, the spouse of the current player's spouse.
std::int16_t RequestedSpouse(Session& s, std::int16_t request);

// The code of a request that is neither the current player nor the current
// spouse, made by a player who is not married to Violet or Seth Able (or who
// asks for kNpcRequest). Writes no record, but it is not free of effects:
// every rule that looks at an NPC marriage file runs that file's check
// afresh (npc_files.h), which reads spouses into slots 7 and 8 and may delete
// the file, report it on the console and wait for a key; and the rules that
// look at the requested player's spouse read it into slot 4.
ChangeCode ClassifyMarriageChange(Session& s, std::int16_t request);

}  // namespace korvax
