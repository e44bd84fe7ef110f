#pragma once

#include <string>

#include "session/session.h"

namespace korvax {

// The coded text the main screen shows for the item of this key (either
// case). Hides the cursor, as every repaint does. The Married To text (Z)
// may delete an NPC marriage file found invalid.
std::string FieldDisplay(Session& s, char key);

}  // namespace korvax
