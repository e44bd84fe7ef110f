#include "editor/commands.h"

#include "editor/main_screen.h"

namespace korvax {

CommandHandler CommandForKey(char key) {
  switch (key) {
    case ']': return AdvanceOne;
    case '[': return BackUpOne;
    default: return nullptr;
  }
}

}  // namespace korvax
