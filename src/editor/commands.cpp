#include "editor/commands.h"

#include "cleanslate/clean_slate.h"
#include "editor/extended_info.h"
#include "editor/field_editors.h"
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
    default: return FieldEditorForKey(key);
  }
}

bool CommandEditsPlayer(char key) { return key != ']' && key != '[' && key != 'Y'; }

}  // namespace korvax
