#include "editor/player_deletion.h"

#include <array>
#include <utility>

#include "console/codes.h"
#include "console/dialogs.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// The stats a blanked player is left with. Sex, class, marriage, the
// on-now flag and the game's day fields stay as they were: the game and the
// marriage files may still refer to them.
constexpr std::array<std::pair<NumberField, std::int32_t>, 29> kBlankStats = {{
    {field::HitPoints, 20},     {field::HitMax, 20},        {field::Strength, 10},
    {field::Defense, 1},        {field::Charm, 1},          {field::Experience, 1},
    {field::ForestFights, 30},  {field::PlayerFights, 3},   {field::GoldInHand, 500},
    {field::GoldInBank, 0},     {field::Level, 1},          {field::WeaponNum, 1},
    {field::ArmourNum, 1},      {field::Gems, 0},           {field::TimesLaid, 0},
    {field::Kids, 0},           {field::GamesWon, 0},       {field::WarriorKills, 0},
    {field::WarriorSkills, 0},  {field::MysticSkills, 0},   {field::ThiefSkills, 0},
    {field::SeenMaster, 0},     {field::HeardBardSing, 0},  {field::SeenVioletOrBard, 0},
    {field::SeenDragon, 0},     {field::FlirtedPlayer, 0},  {field::AsleepAtInn, 0},
    {field::IsPlayerDead, 0},   {field::HasHorse, 0},
}};

void BlankPlayer(PlayerRecord& p) {
  p.SetText(field::Nickname, "X");
  p.SetText(field::RealName, "X");
  p.SetText(field::WeaponName, "Stick");
  p.SetText(field::ArmourName, "Coat");
  for (const auto& [f, value] : kBlankStats) p.Set(f, value);
  // A player of one of the three classes starts with one use of its own
  // skill; any other class keeps the use counts it had.
  std::int32_t skillClass = p.Get(field::SkillClass);
  if (skillClass < 1 || skillClass > 3) return;
  p.Set(field::WarriorUses, skillClass == 1 ? 1 : 0);
  p.Set(field::MysticUses, skillClass == 2 ? 1 : 0);
  p.Set(field::ThiefUses, skillClass == 3 ? 1 : 0);
}

}  // namespace

void DeletePlayer(Session& s) {
  const PlayerRecord& p = s.CurrentPlayer;
  std::string question = "Are you sure you want to delete the player :|" + p.Text(field::Nickname) +
                         " known as " + StripCodes(s, p.Text(field::RealName)) + "?";
  if (AskYesNo(s, " Warning Vantrel! Player Deletion! ", question) != 1) return;
  BlankPlayer(s.CurrentPlayer);
  SaveCurrentPlayer(s);
  DrawEditorScreen(s);
}

}  // namespace korvax
