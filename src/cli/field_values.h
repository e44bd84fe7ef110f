#pragma once

#include <string>

#include "playerdb/game_snapshot.h"
#include "session/record_fields.h"
#include "session/session.h"

namespace korvax {

// Where the screen shows a field: its main-screen key ("M"), its Extended
// Info key ("$2"), "$" for a value Extended Info shows without a key, or
// "debug" for the block /DEBUG adds.
std::string ScreenPlace(const RecordField& f);

// The coded text the screen shows for the field of s.CurrentPlayer, which
// is record `record` of the snapshot.
std::string ShownValue(Session& s, const GameSnapshot& g, std::size_t record, const RecordField& f);

}  // namespace korvax
