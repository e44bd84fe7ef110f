#pragma once

#include "session/session.h"

namespace korvax {

// Clears the screen and draws it whole from CurrentPlayer.
void DrawEditorScreen(Session& s);
// Draws the screen and runs commands until Q.
void EditorLoop(Session& s);
// "]" and "[": the next and the previous record, wrapping at both ends.
void AdvanceOne(Session& s);
void BackUpOne(Session& s);

}  // namespace korvax
