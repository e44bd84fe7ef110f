#include "editor/new_day.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playerdb/game_files.h"
#include "console/change_preflight.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/field_editors.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "session/redraw.h"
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

// The game keeps a player's pending per-day state in these two files.
std::string InfoFile(Session& s) { return GameFilePath(s, "Info." + NumberText(s.CurrentIndex)); }
std::string BatchFile(Session& s) { return GameFilePath(s, "DO" + NumberText(s.CurrentIndex) + ".BAT"); }

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

// Each day file goes if it can. The day does not depend on it: one that will
// not go (a directory of that name, a file that may not be deleted) is left
// in place, and what was left, with why, is returned to be named once the
// day has run. A missing file is nothing to say.
std::vector<std::string> DeletePlayerDayFiles(Session& s) {
  std::vector<std::string> left;
  for (const std::string& path : {InfoFile(s), BatchFile(s)}) {
    if (!FileExists(path)) continue;
    const std::optional<std::string> problem = CheckRemovable(path);
    if (!problem && DeleteFileIfPresent(s, path) != 1) continue;
    left.push_back(FileName(path) + (problem ? " (" + *problem + ")" : ""));
  }
  return left;
}

void AdviseDayFilesLeft(Session& s, const std::vector<std::string>& left) {
  if (left.empty()) return;
  const bool one = left.size() == 1;
  RedrawMainScreen(s);
  ShowMessage(s, " Advisory: ",
              "The new day has run, but " + (one ? left[0] : left[0] + " and " + left[1]) +
                  " could not be deleted;|" + (one ? "it is" : "they are") + " left in the game directory.");
}

}  // namespace

Redraw NewDayForPlayer(Session& s) {
  // The record is written several times on the way: all of it is one
  // change, checked before the first step. The day files are no part of
  // that check; a new day runs whether or not they go.
  if (!FilesAllowChange(s, {{PlayerFilePath(s), PlannedFile::Use::Write}})) return Redraw::Nothing;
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
  const std::vector<std::string> left = DeletePlayerDayFiles(s);
  SaveCurrentPlayer(s);
  change.Commit();
  if (left.empty()) return Redraw::Screen;
  // Drawn already for the advisory, which is read over the new day.
  AdviseDayFilesLeft(s, left);
  return Redraw::Nothing;
}

}  // namespace korvax
