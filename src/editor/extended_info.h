#pragma once

#include "items/extended_items.h"
#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The "$" command: the second screen of stats, with its own key loop, until
// Q or Escape; then the main screen is to be drawn again. Every change is written to
// PLAYER.DAT at once.
Redraw ExtendedInfoEditor(Session& s);

}  // namespace korvax
