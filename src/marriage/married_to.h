#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// The coded text of the Married To item: the spouse's record number and game
// name, the character the player is married to, nobody, or a number that
// names no record. Reads the spouse into slot 1; an unmarried player's text
// checks the NPC marriage files, which deletes one found invalid. Hides the
// cursor, as every display text does.
std::string MarriedToDisplay(Session& s);

// The texts of the item, one for each case, for the screen and the reports.
// A character's spouse shows the character's own (Character::marriedToText).
std::string MarriedToNobodyText();
// A number below -1, or one past the records of the file.
std::string MarriedToNoSuchPlayerText(std::int32_t marriedTo);
std::string MarriedToSpouseText(std::int32_t marriedTo, std::string_view spouseName);

}  // namespace korvax
