#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// "#": punishes the current player with a reset to the stats of a new player
// or of one who has just killed the dragon, tells the player by mail and
// everyone through the daily news, and saves the record: it writes
// PLAYER.DAT, the player's mail file and LOGNOW.TXT. The main screen is drawn
// again before the closing words, so nothing is left to redraw.
Redraw CleanSlateReset(Session& s);

// Set CurrentPlayer's stats to the values of the reset; nothing is written.
void EntryLevelReset(Session& s);
void PostDragonReset(Session& s);

}  // namespace korvax
