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
// Whether the key's command changes the player itself: all but paging and the
// search, which only choose one, the list of keys, and Extended Info, whose
// own keys make the changes.
bool CommandEditsPlayer(char key);

}  // namespace korvax
