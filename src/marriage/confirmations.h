#pragma once

#include <cstdint>

#include "marriage/marriage_state.h"
#include "session/session.h"
#include "marriage/classify.h"

namespace korvax {

// The two questions before a marriage change: a Yes/No warning describing
// the present situation, then an OK/Cancel summary of every divorce and
// marriage about to happen. The names come from the current player and the
// spouse slots the Married To command has filled; both only read.

// 1 when the operator answers Yes. Codes 2 to 8 and 11 to 24 have a warning;
// any other code shows nothing and gives 0.
std::uint8_t ExplainMarriageChange(Session& s, MarriageState& m, ChangeCode code);
// 1 when the operator chooses OK. Codes 2 to 24 have a summary; any other
// code shows nothing and gives 0.
std::uint8_t SummarizeMarriageChange(Session& s, MarriageState& m, ChangeCode code);

}  // namespace korvax
