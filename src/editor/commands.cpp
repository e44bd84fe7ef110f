/*
 * Maps a main-screen key to the function that carries it out, and tells which keys may change the
 * player. Keys outside the table are left to FieldEditorForKey.
 */
#include "editor/commands.h"

#include <string_view>

#include "cleanslate/clean_slate.h"
#include "editor/extended_info.h"
#include "editor/field_editors.h"
#include "editor/key_help.h"
#include "editor/main_screen.h"
#include "editor/name_search.h"
#include "editor/new_day.h"
#include "editor/player_deletion.h"
#include "marriage/change_marriage.h"

namespace korvax {

CommandHandler CommandForKey(char key) {
  switch (key) {
    case '$': return ExtendedInfoEditor;
    case '*': return NewDayForPlayer;
    case '#': return CleanSlateReset;
    case 'Z': return ChangeMarriage;
    case 'X': return DeletePlayer;
    case 'Y': return SearchByName;
    case ']': return AdvanceOne;
    case '[': return BackUpOne;
    case '<': return GoToFirstPlayer;
    case '>': return GoToLastPlayer;
    case '?': return ShowMainScreenKeys;
    default: return FieldEditorForKey(key);
  }
}

// Lists the exceptions, so a key unknown here counts as editing: 'M' is not found and gives true,
// 'Y' is found and gives false.
bool CommandEditsPlayer(char key) { return std::string_view("$][<>Y?").find(key) == std::string_view::npos; }

}  // namespace korvax
