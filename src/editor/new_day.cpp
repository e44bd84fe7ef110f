#include "editor/new_day.h"

#include <array>
#include <cstdint>

#include "playerdb/game_files.h"
#include "console/change_preflight.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/field_editors.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "validate/validate_stats.h"

namespace korvax {
namespace {

void RestoreHitPoints(PlayerRecord& p) {
  if (p.Get(field::HitMax) <= 0) p.Set(field::HitMax, 20 * p.Get(field::Level));
  std::int32_t hitMax = p.Get(field::HitMax);
  if (p.Get(field::HitPoints) < hitMax) p.Set(field::HitPoints, hitMax);
  if (p.Get(field::HitPoints) <= 0) p.Set(field::HitPoints, hitMax);
}

void ResetNegativeGems(Session& s) {
  if (s.CurrentPlayer.Get(field::Gems) >= 0) return;
  s.CurrentPlayer.Set(field::Gems, 10);
  ShowMessage(s, "Advisory:", " Reset negative Gems on Hand field to 10.");
}

void CapMoneyAndExperience(PlayerRecord& p) {
  for (NumberField f : {field::GoldInHand, field::GoldInBank, field::Experience}) {
    if (p.Get(f) > MoneyLimit) p.Set(f, MoneyLimit);
  }
}

void ClearDailyFlags(PlayerRecord& p) {
  for (NumberField f : {field::SeenMaster, field::HeardBardSing, field::SeenVioletOrBard, field::IsPlayerDead,
                        field::SeenDragon, field::FlirtedPlayer}) {
    p.Set(f, 0);
  }
}

// The skill uses a player is entitled to each day: a quarter of the warrior
// and thief skill (all of the mystical), one more in the player's own class.
struct SkillUse {
  NumberField skills;
  NumberField uses;
  std::int32_t divisor;
  std::int32_t skillClass;
  char key;
};

constexpr std::array<SkillUse, 3> kSkillUses = {{
    {field::WarriorSkills, field::WarriorUses, 4, 1, 'S'},
    {field::MysticSkills, field::MysticUses, 1, 2, 'U'},
    {field::ThiefSkills, field::ThiefUses, 4, 3, 'W'},
}};

// Entitlements are 8-bit like the fields they fill.
std::int8_t Entitlement(const PlayerRecord& p, const SkillUse& use) {
  std::int32_t bonus = p.Get(field::SkillClass) == use.skillClass ? 1 : 0;
  return static_cast<std::int8_t>(p.Get(use.skills) / use.divisor + bonus);
}

void RefillSkillUses(Session& s) {
  for (const SkillUse& use : kSkillUses) {
    std::int8_t entitled = Entitlement(s.CurrentPlayer, use);
    if (s.CurrentPlayer.Get(use.uses) >= entitled) continue;
    s.CurrentPlayer.Set(use.uses, entitled);
    SaveCurrentPlayer(s);
    RepaintFieldValue(s, use.key);
  }
}

void AdviseOnNow(Session& s) {
  if (s.CurrentPlayer.Get(field::OnNow) == 0) return;
  ShowMessage(s, " Advisory: ",
              "KORVAX no longer resets On_Now Flag to OFF automatically.  |DOS LORD v4.07/4.08 Beta "
              "malfunctions if this is done while the |player is coming back from an IGM.  ");
}

// The game keeps a player's pending per-day state in these two files; a
// missing file, or one that will not go, is left without a word.
std::string InfoFile(Session& s) { return GameFilePath(s, "Info." + NumberText(s.CurrentIndex)); }
std::string BatchFile(Session& s) { return GameFilePath(s, "DO" + NumberText(s.CurrentIndex) + ".BAT"); }

void DeletePlayerDayFiles(Session& s) {
  DeleteFileIfPresent(s, InfoFile(s));
  DeleteFileIfPresent(s, BatchFile(s));
}

}  // namespace

Redraw NewDayForPlayer(Session& s) {
  // The record is written several times on the way and the day files go
  // near the end: all of it is one change, checked before the first step.
  if (!FilesAllowChange(s, {{PlayerFilePath(s), PlannedFile::Use::Write},
                            {InfoFile(s), PlannedFile::Use::Remove},
                            {BatchFile(s), PlannedFile::Use::Remove}})) {
    return Redraw::Nothing;
  }
  ChangeScope change(s, "new day for " + s.CurrentPlayer.Text(field::Nickname) + " (#" + NumberText(s.CurrentIndex) +
                     ")");
  NameChange(s, "New Day", false);
  RestoreHitPoints(s.CurrentPlayer);
  ResetNegativeGems(s);
  CapMoneyAndExperience(s.CurrentPlayer);
  EditForestFights(s);
  EditPlayerFights(s);
  ClearDailyFlags(s.CurrentPlayer);
  RefillSkillUses(s);
  ValidateStats(s);
  AdviseOnNow(s);
  DeletePlayerDayFiles(s);
  SaveCurrentPlayer(s);
  change.Commit();
  return Redraw::Screen;
}

}  // namespace korvax
