#include "cleanslate/clean_slate.h"

#include <cstdint>
#include <optional>
#include <string>

#include "console/codes.h"
#include "console/dialogs.h"
#include "editor/main_screen.h"
#include "notices/notices.h"
#include "playerdb/record_access.h"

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

void EntryLevelReset(Session& s) { SetEntryLevelStats(s.CurrentPlayer); }

void PostDragonReset(Session& s) {
  PlayerRecord& p = s.CurrentPlayer;
  for (const ResetValue& v : kResetValues) {
    if (v.postDragon) p.Set(v.field, *v.postDragon);
  }
  SetStarterGear(p);
}

void CleanSlateReset(Session& s) {
  const RecordNumber number = s.CurrentIndex;
  const std::string name = s.CurrentPlayer.Text(field::Nickname);
  ShowMessage(s, " Player Status Info: ", "Clean Slate Reset of Player In Progress!");
  if (AskYesNo(s, " Do \"Clean Slate\" Reset Now?: ",
               StripCodes(s, "Okay to do reset of " + name) + "?") != 1) {
    ShowMessage(s, " Player Status Info: ", "\"Clean Slate\" Changes aborted!");
    return;
  }
  const std::int32_t resetType = PromptNumber(
      s, " Enter Selection ", "Choose Reset Type (1=Entry-Level, 2=Post-Dragon): ", 0, 1, 2);
  if (resetType == 1) {
    EntryLevelReset(s);
  } else if (resetType == 2) {
    PostDragonReset(s);
  } else {
    ShowMessage(s, " Clean Slate Warning: ", "Invalid response entered. Terminating process.");
    return;
  }
  CleanSlateNotices(s, number, name, static_cast<std::uint8_t>(resetType));
  SaveCurrentPlayer(s);
  DrawEditorScreen(s);
  ShowMessage(s, " Clean State Info: ", name + " has been punished!  Stats Reset Finished!");
  ShowMessage(s, " Clean Slate Note: ", "Player has been notified by mail, Daily News messages.");
}

}  // namespace korvax
