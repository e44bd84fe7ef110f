#pragma once

#include "session/session.h"

namespace korvax {

// "#": punishes the current player with a reset to the stats of a new player
// or of one who has just killed the dragon, tells the player by mail and
// everyone through the daily news, and saves the record.
void CleanSlateReset(Session& s);

// The stats of a brand-new player, weapon, armour and skill uses by class
// included; names, sex, class and marriage are left alone. Deleting a
// player blanks it to these too.
void SetEntryLevelStats(PlayerRecord& p);

// Set CurrentPlayer's stats to the values of the reset; nothing is written.
void EntryLevelReset(Session& s);
void PostDragonReset(Session& s);

}  // namespace korvax
