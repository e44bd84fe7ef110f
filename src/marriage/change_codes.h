#pragma once

#include <cstdint>

#include "session/session.h"
#include "marriage/classify.h"

namespace korvax {

// One request of the Married To command: the current player p, its spouse
// e as the command found it, and the request r.
struct MarriageRequest {
  std::int16_t p;
  std::int16_t e;
  std::int16_t r;
};

// Carries out the change the code names, with its confirmations; a code
// without a change of its own ends with the "not handled" advisory.
void CarryOutChange(Session& s, const MarriageRequest& request, ChangeCode code);

// The current player is married to Violet (or Seth Able, when violet is
// false) and asks for player r: the same-sex question, then the code for
// what r is married to, carried out.
void ChangeFromNpcToPlayer(Session& s, const MarriageRequest& request, bool violet);

}  // namespace korvax
