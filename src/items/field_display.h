#pragma once

#include <string>

#include "items/main_items.h"
#include "items/married_to_text.h"
#include "session/session.h"

namespace korvax {

// The coded text the main screen shows for the item of this key (either
// case), from CurrentPlayer; the Married To item (Z) shows what was found of
// the marriage beforehand (married), and nothing without it. Hides the
// cursor, as every repaint does.
std::string FieldDisplay(Session& s, char key, const MarriedToFacts* married = nullptr);
// The coded text of any item but Married To, shown for the record p.
std::string ItemValueText(const MainItem& item, const PlayerRecord& p);

}  // namespace korvax
