#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The "Y" command: asks for a full or partial name, offers each player from
// record 0 on whose nickname or real name holds it, and makes the one the
// operator accepts the current player, whose screen is then to be drawn.
// Only reads.
Redraw SearchByName(Session& s);

}  // namespace korvax
