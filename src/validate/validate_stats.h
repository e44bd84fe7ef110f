#pragma once

#include <cstdint>
#include <vector>

#include "session/session.h"
#include "validate/stat_checks.h"

namespace korvax {

// One repair that a check makes: the value it found and the value it stores.
struct StatRepair {
  const StatCheck* check;
  std::int32_t found;
  std::int32_t stored;
};

// The repairs ValidateStats would make to the record, in their order, each
// seeing the ones before it; the record itself is left as it is.
std::vector<StatRepair> PlanStatRepairs(const PlayerRecord& record);

// Repairs every negative or above-range stat of CurrentPlayer in a fixed
// order, telling the operator of each repair, then saves the record.
void ValidateStats(Session& s);

}  // namespace korvax
