#pragma once

#include <cstdint>

#include "marriage/marriage_state.h"
#include "session/session.h"
#include "marriage/classify.h"

namespace korvax {

// One request of the Married To command.
struct MarriageRequest {
  RecordNumber current;    // the current player
  SpouseNumber spouse;     // its MarriedTo as the command found it
  SpouseNumber requested;  // a record number, kDivorceRequest or kNpcRequest
};

// Carries out the change the code names, with its confirmations; a code
// without a change of its own ends with the "not handled" advisory.
void CarryOutChange(Session& s, MarriageState& m, const MarriageRequest& request, ChangeCode code);

// The current player is married to Violet (or Seth Able, when violet is
// false) and asks for a player: the same-sex question, then the code for
// what r is married to, carried out.
void ChangeFromNpcToPlayer(Session& s, MarriageState& m, const MarriageRequest& request, bool violet);

}  // namespace korvax
