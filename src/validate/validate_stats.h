#pragma once

#include "session/session.h"

namespace korvax {

// Repairs every negative or above-range stat of CurrentPlayer in a fixed
// order, telling the operator of each repair, then saves the record.
void ValidateStats(Session& s);

}  // namespace korvax
