#include "session/stat_resets.h"

#include <cstdint>
#include <optional>

namespace korvax {
namespace {

// What each reset sets; kKept means the post-dragon reset leaves what the
// player earned. Name, sex, class and marriage are never touched.
struct ResetValue {
  NumberField field;
  std::int32_t entryLevel;
  std::optional<std::int32_t> postDragon;
};

constexpr std::optional<std::int32_t> kKept = std::nullopt;

constexpr ResetValue kResetValues[] = {
    // field                entry-level, post-dragon
    {field::HitPoints,         20,   20},
    {field::HitMax,            20,   20},
    {field::Strength,          10,   10},
    {field::Defense,           1,    1},
    {field::Charm,             1,    kKept},
    {field::Experience,        1,    10},
    {field::ForestFights,      30,   50},
    {field::PlayerFights,      3,    4},
    {field::GoldInHand,        500,  500},
    {field::GoldInBank,        0,    0},
    {field::Level,             1,    1},
    {field::WeaponNum,         1,    1},
    {field::ArmourNum,         1,    1},
    {field::Gems,              0,    10},
    {field::SeenMaster,        0,    0},
    {field::SeenDragon,        0,    0},
    {field::SeenVioletOrBard,  0,    0},
    {field::HeardBardSing,     0,    0},
    {field::AsleepAtInn,       0,    0},
    {field::IsPlayerDead,      0,    0},
    {field::TimesLaid,         0,    kKept},
    {field::Kids,              0,    kKept},
    {field::GamesWon,          0,    kKept},
    {field::WarriorKills,      0,    kKept},
    {field::HasHorse,          0,    kKept},
    {field::FlirtedPlayer,     0,    kKept},
    {field::WarriorSkills,     0,    kKept},
    {field::MysticSkills,      0,    kKept},
    {field::ThiefSkills,       0,    kKept},
};

void SetStarterGear(PlayerRecord& p) {
  p.SetText(field::WeaponName, "Stick");
  p.SetText(field::ArmourName, "Coat");
}

}  // namespace

void SetEntryLevelStats(PlayerRecord& p) {
  for (const ResetValue& v : kResetValues) p.Set(v.field, v.entryLevel);
  SetStarterGear(p);
  // A new player of one of the three classes starts with one use of its own
  // skill; any other class keeps the use counts it had.
  std::int32_t skillClass = p.Get(field::SkillClass);
  if (skillClass < 1 || skillClass > 3) return;
  p.Set(field::WarriorUses, skillClass == 1 ? 1 : 0);
  p.Set(field::MysticUses, skillClass == 2 ? 1 : 0);
  p.Set(field::ThiefUses, skillClass == 3 ? 1 : 0);
}

void SetPostDragonStats(PlayerRecord& p) {
  for (const ResetValue& v : kResetValues) {
    if (v.postDragon) p.Set(v.field, *v.postDragon);
  }
  SetStarterGear(p);
}

}  // namespace korvax
