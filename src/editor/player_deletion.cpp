#include "editor/player_deletion.h"

#include "console/codes.h"
#include "console/dialogs.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "session/stat_resets.h"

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

Redraw DeletePlayer(Session& s) {
  const PlayerRecord& p = s.CurrentPlayer;
  std::string question = "Are you sure you want to delete the player :|" + p.Text(field::Nickname) +
                         " known as " + StripCodes(s, p.Text(field::RealName)) + "?";
  if (AskYesNo(s, " Warning Vantrel! Player Deletion! ", question) != 1) return Redraw::Nothing;
  BlankPlayer(s.CurrentPlayer);
  NameChange(s, "deleted", false);
  SaveCurrentPlayer(s);
  return Redraw::Screen;
}

}  // namespace korvax
