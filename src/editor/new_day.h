#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The "*" command: gives the player on the screen a fresh game day by hand,
// runs the stat repair, removes the player's Info and DO files of the game
// and writes the record to PLAYER.DAT; the main screen is then to be drawn.
Redraw NewDayForPlayer(Session& s);

}  // namespace korvax
