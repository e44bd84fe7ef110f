#pragma once

#include "app/session.h"

namespace korvax {

// Item rows 3 to 19; left values from column 21 (22 on rows 14 to 19), right
// values from column 69.
inline constexpr int kLeftValueColumn = 21;
inline constexpr int kLowerLeftValueColumn = 22;
inline constexpr int kRightValueColumn = 69;

// Clears the screen and draws it whole from CurrentPlayer.
void DrawEditorScreen(Session& s);
// Draws the screen and runs commands until Q.
void EditorLoop(Session& s);
// "]" and "[": the next and the previous record, wrapping at both ends.
void AdvanceOne(Session& s);
void BackUpOne(Session& s);

}  // namespace korvax
