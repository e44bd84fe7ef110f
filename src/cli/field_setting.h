#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/player_record.h"
#include "session/record_fields.h"

namespace korvax {

// Changes of single fields by name, held to what the screen's editor of the
// field lets the operator do: a number within the editor's range, a text cut
// at the field's length, a flag to the two values its toggle writes, the
// skill class to one of the three its key cycles through, and death with
// the hit points the screen gives or takes along with it. Fields the screen
// does not change are refused; so is MarriedTo, which only the Married To
// command changes, keeping both spouses and the NPC files in step.

// Applies FIELD=VALUE to the record in memory; the reason when refused, in
// which case the record is left as it was. value is UTF-8.
std::optional<std::string> SetField(PlayerRecord& p, const RecordField& f, std::string_view value);

// What each field takes: its name, where the screen changes it, and the
// values it takes or why it takes none; one row per field, for `set --fields`.
std::vector<std::vector<std::string>> SettableFieldRows();

}  // namespace korvax
