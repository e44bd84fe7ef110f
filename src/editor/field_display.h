#pragma once

#include <string>

#include "editor/main_items.h"
#include "session/session.h"

namespace korvax {

// The coded text the main screen shows for the item of this key (either
// case). Hides the cursor, as every repaint does. The Married To text (Z)
// may delete an NPC marriage file found invalid.
std::string FieldDisplay(Session& s, char key);
// The coded text of any item but Married To, shown for the record p.
std::string ItemValueText(const MainItem& item, const PlayerRecord& p);

}  // namespace korvax
