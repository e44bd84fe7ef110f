#pragma once

#include <string>

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The value text of item 1 to 8 of the Extended Info screen. Hides the
// cursor, as every display text does.
std::string ExtendedFieldDisplay(Session& s, char key);

// The "$" command: the second screen of stats, with its own key loop, until
// Q; then the main screen is to be drawn again. Every change is written to
// PLAYER.DAT at once.
Redraw ExtendedInfoEditor(Session& s);

}  // namespace korvax
