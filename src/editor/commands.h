#pragma once

#include "session/session.h"

namespace korvax {

using CommandHandler = void (*)(Session&);

// The handler of a main-screen key (upper case), or nullptr for Q and for
// keys without one.
CommandHandler CommandForKey(char key);

}  // namespace korvax
