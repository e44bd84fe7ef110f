#pragma once

#include <string>
#include <vector>

#include "playerdb/journal_format.h"
#include "session/player_record.h"
#include "session/record_fields.h"
#include "session/session.h"

namespace korvax {

// What a change did, in the words of the screen, for the change log: a
// field by the label the screen shows it under, its values as the screen
// shows them (money with its commas, a flag as Yes or No!), a marriage by
// who married or left whom. Texts are game bytes, color codes removed.

// "Gold in Hand"; p chooses between the labels of a field shown under two
// (Seen Violet? or Seen the Bard?, after the player's sex).
std::string FieldLabel(const RecordField& f, const PlayerRecord& p);
// "2,000,000", "Yes", "\"Sword\"" (a text keeps its codes, in quotes).
std::string FieldValueText(const Session& s, const RecordField& f, const PlayerRecord& p);
// "Gold in Hand 100,000 -> 2,000,000", one for each field that differs.
std::vector<std::string> FieldChanges(const Session& s, const PlayerRecord& before, const PlayerRecord& after);

// What the change did to the player of record `player`, as the log says it
// after the player's name: its own words when its commands gave some
// (followed by the fields they changed, where they asked for that), else
// every marriage and divorce of every party it wrote, the player's own first
// ("married to Olga (#0); Olga divorced from Violet"), else the fields
// changed, of that player and of any other record, and the files created or
// deleted.
std::string DescribeChange(const Session& s, const JournalChange& writes, RecordNumber player,
                           const std::string& words, bool fieldsFollow);

// The player's nickname as the change shows it: from the record's first
// before-image in the change, else the name given.
std::string NameInChange(const JournalChange& writes, RecordNumber player, const std::string& otherwise);

}  // namespace korvax
