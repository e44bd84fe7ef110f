#pragma once

#include <string>

#include "session/session.h"

namespace korvax {

// The coded text of the Married To item: the spouse's record number and game
// name, the character the player is married to, nobody, or a number that
// names no record. Reads the spouse into slot 1; an unmarried player's text
// checks the NPC marriage files, which deletes one found invalid. Hides the
// cursor, as every display text does.
std::string MarriedToDisplay(Session& s);

}  // namespace korvax
