#include "editor/player_deletion.h"

#include "cleanslate/clean_slate.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// A blanked player gets a new player's stats under the name "X". Sex,
// class, marriage, the on-now flag and the game's day fields stay as they
// were: the game and the marriage files may still refer to them.
void BlankPlayer(PlayerRecord& p) {
  p.SetText(field::Nickname, "X");
  p.SetText(field::RealName, "X");
  SetEntryLevelStats(p);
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
