#include "validate/validate_stats.h"

#include <cstdint>
#include <limits>

#include "console/dialogs.h"
#include "playerdb/record_access.h"
#include "validate/stat_checks.h"

namespace korvax {
namespace {

bool Finds(const StatCheck& c, std::int32_t value) {
  switch (c.finding) {
    case Finding::Negative: return value < 0;
    case Finding::Zero: return value == 0;
    case Finding::Above: return value > c.limit;
  }
  return false;
}

// The largest value the game handles in a field of this width.
std::int32_t UpperBound(NumberField f) { return f.size == 4 ? MoneyLimit : kStatLimit; }

std::int64_t LargestStorable(NumberField f) {
  return f.size == 4 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int16_t>::max();
}

// A high Level is mended only after the per-level repairs have run, so a
// product may not fit its field; it is stored as the field's upper bound
// rather than as its wrapped low bits, which could be negative.
std::int32_t PerLevelValue(const PlayerRecord& p, NumberField f, std::int32_t perLevel) {
  std::int64_t product = std::int64_t{perLevel} * p.Get(field::Level);
  if (product > LargestStorable(f)) return UpperBound(f);
  return static_cast<std::int32_t>(product);
}

std::int32_t RepairedValue(const PlayerRecord& p, const StatCheck& c) {
  switch (c.repair.kind) {
    case RepairKind::Fixed: return c.repair.amount;
    case RepairKind::PerLevel: return PerLevelValue(p, c.field, c.repair.amount);
    case RepairKind::FromField: return p.Get(c.repair.source) / c.repair.amount;
  }
  return c.repair.amount;
}

}  // namespace

std::vector<StatRepair> PlanStatRepairs(const PlayerRecord& record) {
  PlayerRecord p = record;
  std::vector<StatRepair> repairs;
  for (const StatCheck& c : kStatChecks) {
    const std::int32_t found = p.Get(c.field);
    if (!Finds(c, found)) continue;
    p.Set(c.field, RepairedValue(p, c));
    repairs.push_back({&c, found, p.Get(c.field)});
  }
  return repairs;
}

void ValidateStats(Session& s) {
  for (const StatRepair& r : PlanStatRepairs(s.CurrentPlayer)) {
    s.CurrentPlayer.Set(r.check->field, r.stored);
    ShowMessage(s, r.check->title, r.check->message);
  }
  SaveCurrentPlayer(s);
}

}  // namespace korvax
