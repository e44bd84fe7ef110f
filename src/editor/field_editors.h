#pragma once

#include <cstddef>

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// The handler that changes the one field of a main-screen key (1-9, 0, A-P,
// R-W, "@"), or nullptr for other keys. Each handler stores the change in
// CurrentPlayer and writes it to PLAYER.DAT at once; it leaves its value to
// be repainted in place (Field) or, where a change shows elsewhere too, the
// whole screen.
using FieldEditor = Redraw (*)(Session&);
FieldEditor FieldEditorForKey(char key);

// How wide the key's value is shown now, for the repaint after its change;
// 0 for a key whose value is not repainted in place.
std::size_t ShownWidth(Session& s, char key);

// Draws the key's value again at its place: a run of blanks at least as wide
// as the value shown before (oldWidth), then the value.
void RepaintFieldValue(Session& s, char key, std::size_t oldWidth = 0);

// The field editors of keys 9 and 0 with their repaint, for the new-day
// command; each writes PLAYER.DAT.
void EditForestFights(Session& s);
void EditPlayerFights(Session& s);

}  // namespace korvax
