#pragma once

#include "app/session.h"

namespace korvax {

// "#": punishes the current player with a reset to the stats of a new player
// or of one who has just killed the dragon, tells the player by mail and
// everyone through the daily news, and saves the record.
void CleanSlateReset(Session& s);

// Set CurrentPlayer's stats to the values of the reset; nothing is written.
void EntryLevelReset(Session& s);
void PostDragonReset(Session& s);

}  // namespace korvax
