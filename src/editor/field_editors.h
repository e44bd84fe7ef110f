#pragma once

#include "session/session.h"

namespace korvax {

// The handler that changes the one field of a main-screen key (1-9, 0, A-P,
// R-W, "@"), or nullptr for other keys. Each handler stores the change in
// CurrentPlayer, saves it and repaints.
using FieldEditor = void (*)(Session&);
FieldEditor FieldEditorForKey(char key);

// Draws the key's value again at its place, as its editor does after a
// change; for a command that changed the field itself.
void RepaintFieldValue(Session& s, char key);

// Called by the new-day command too.
void EditForestFights(Session& s);
void EditPlayerFights(Session& s);

}  // namespace korvax
