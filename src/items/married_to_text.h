#pragma once

#include <optional>
#include <string>

#include "session/characters.h"
#include "session/record_number.h"

namespace korvax {

// What the Married To item of a player shows, found beforehand: by the NPC
// marriage files' checks on the screen (marriage/married_to.h), from what
// was read on the command line.
struct MarriedToFacts {
  // The player's MarriedTo.
  SpouseNumber marriedTo;
  // The spouse's game name, when MarriedTo names a record of the file.
  std::optional<std::string> spouseName;
  // The character an unmarried player is married to, when one's file names it.
  const Character* character = nullptr;
};

// The item's coded text: the spouse's record number and game name, the
// character, nobody, or a number that names no record. Only a text.
std::string MarriedToDisplay(const MarriedToFacts& married);

}  // namespace korvax
