#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"
#include "marriage/change_codes.h"

namespace korvax {

// A MarriedTo past the end of PLAYER.DAT (or below -1) names a record that
// cannot be read, and one past the first 255 records would wrap onto an
// early record. Only a change that reads that spouse's record is refused.

bool NamesNoRecord(const Session& s, SpouseNumber n);
// Says which of the two the spouse number is.
std::string MissingSpouseText(const Session& s, std::string_view name, SpouseNumber spouse);

// Refuses, with an advisory and before anything is changed, a change that
// reads the current player's spouse or the requested player's spouse when
// that record is out of reach.
bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, bool readsCurrentSpouse, bool readsRequestedSpouse);
// The same for the change the code names.
bool RefuseMissingSpouse(Session& s, const MarriageRequest& q, ChangeCode code);

}  // namespace korvax
