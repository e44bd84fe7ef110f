#pragma once

#include "session/player_record.h"

namespace korvax {

// The stats a player starts over with. Names, sex, class and marriage are
// left alone, as are the on-now flag and the game's day fields; only the
// record in memory changes.

// A brand-new player's stats, weapon, armour and skill uses by class
// included. Deleting a player blanks it to these too.
void SetEntryLevelStats(PlayerRecord& p);
// The stats of a player who has just killed the dragon: what the player
// earned besides the fight stats is kept.
void SetPostDragonStats(PlayerRecord& p);

}  // namespace korvax
