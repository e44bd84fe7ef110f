/*
 * Makes the session's editor state on first use and returns that same one afterwards.
 */
#include "editor/editor_state.h"

#include <memory>

namespace korvax {

EditorState& EditorStateOf(Session& s) {
  if (!s.EditorKept) s.EditorKept = std::make_shared<EditorState>();
  return *s.EditorKept;
}

}  // namespace korvax
