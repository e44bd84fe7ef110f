#pragma once

#include <cstdint>

#include "session/session.h"

namespace korvax {

// What a main-screen command leaves for the command loop to draw once it has
// returned: nothing, the value of the command's own item in its place, or
// the whole screen.
enum class Redraw : std::uint8_t { Nothing, Field, Screen };

// Draws the main screen whole at once, for a command that shows it afresh
// between two of its dialogs, through the painter the editor installed.
inline void RedrawMainScreen(Session& s) {
  if (s.MainScreenPainter) s.MainScreenPainter(s);
}

}  // namespace korvax
