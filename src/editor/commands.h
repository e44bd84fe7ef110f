#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// A main-screen command: it does its work, writing the game files its change
// needs, and tells the loop what to draw again.
using CommandHandler = Redraw (*)(Session&);

// The handler of a main-screen key (upper case), or nullptr for Q and for
// keys without one.
CommandHandler CommandForKey(char key);
// Whether the key's command may change the player: all but paging and the
// search, which only choose one.
bool CommandEditsPlayer(char key);

}  // namespace korvax
