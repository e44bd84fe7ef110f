#pragma once

#include "session/session.h"

namespace korvax {

// The "*" command: gives the player on the screen a fresh game day by hand,
// runs the stat repair, removes the player's Info and DO files of the game,
// saves and redraws the main screen.
void NewDayForPlayer(Session& s);

}  // namespace korvax
