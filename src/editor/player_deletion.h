#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The "X" command: after a Yes, blanks the player on the screen in place with
// a beginner's stats and the name "X", written to PLAYER.DAT. No record is
// removed or moved.
Redraw DeletePlayer(Session& s);

}  // namespace korvax
