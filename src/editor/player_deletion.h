#pragma once

#include "session/session.h"

namespace korvax {

// The "X" command: after a Yes, blanks the player on the screen in place with
// a beginner's stats and the name "X". No record is removed or moved.
void DeletePlayer(Session& s);

}  // namespace korvax
