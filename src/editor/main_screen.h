#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// Clears the screen and draws it whole from CurrentPlayer.
void DrawEditorScreen(Session& s);
// Draws the screen and runs commands until Q. Installs DrawEditorScreen as
// the session's main-screen painter first.
void EditorLoop(Session& s);
// Runs the command of the key (upper case), as the loop does, and draws what
// it leaves to redraw. A key without a command does nothing. A command that
// changes the player starts from the record as it is on disk now.
void RunCommand(Session& s, char key);
// "]" and "[": the next and the previous record, wrapping at both ends.
Redraw AdvanceOne(Session& s);
Redraw BackUpOne(Session& s);
// Home and End: the first and the last record the program serves.
Redraw GoToFirstPlayer(Session& s);
Redraw GoToLastPlayer(Session& s);

}  // namespace korvax
