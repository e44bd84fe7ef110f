#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playerdb/change_store.h"

namespace korvax {

// Opens the store for a run: new files that a run which ended before it
// was done left in the game directory and the start directory are removed,
// and a change store of an older Korvax found in the start directory (the
// current directory, where Korvax kept Korvax.LOG, Korvax.UND and
// Korvax.JNL before they lived with the game) is moved in, once. It is
// taken only from a directory that is not itself a game directory and
// whose Korvax.CFG, if any, names this game. When the game directory has a
// store already, the two logs are merged in time order: each change keeps
// its ID unless the other store has it too, and is else renumbered after
// the highest ID of both; the images and the undo lines go with them, and a
// line of the log says what was moved in. What the operator is told, one
// line each.
std::vector<std::string> OpenChangeStore(ChangeStore& store, std::int64_t now);

// The start directory, as the host names it, when it holds a store to move
// in as above; none otherwise. Changes nothing.
std::optional<std::string> OldStoreToMoveIn(const ChangeStore& store);

}  // namespace korvax
