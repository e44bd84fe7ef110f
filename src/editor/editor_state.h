#pragma once

#include <string>

#include "session/session.h"

namespace korvax {

// What the editor keeps for the run between its drawings and commands.
struct EditorState {
  // The label of main-screen item H: it follows the player's sex, and a
  // player of neither sex keeps the one of the drawing before.
  std::string seenVioletOrBardLabel;
  // Whether the operator has been told, since paging to the current player,
  // that the player is in the game now.
  bool onlineAdvisoryShown = false;
};

// The session's, made when first asked for.
EditorState& EditorStateOf(Session& s);

}  // namespace korvax
