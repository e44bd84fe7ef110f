#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// "?" and F1: a box listing the keys of the screen shown, in that screen's
// own words; Enter or Escape closes it and gives the screen back as it was.
Redraw ShowMainScreenKeys(Session& s);
void ShowExtendedInfoKeys(Session& s);

}  // namespace korvax
