#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playerdb/journal_format.h"
#include "session/player_record.h"
#include "session/record_fields.h"
#include "session/session.h"

namespace korvax {

// Taking a change back from its images, long after it was made: the game
// and later changes may have written the same data since, and what they
// wrote stays. Each record goes back field by field, every field that still
// holds what the change left getting what it held before; a file the change
// created or deleted goes back only while it is as the change left it.
// Notices already appended (mail, the daily news) have been read or may be
// read any moment, and stay. Every write goes through the door, so within a
// ChangeScope the undo is itself a change that can be logged and undone.
// The images name the game's files by name; they are found in the
// session's game directory.

struct UndoneRecord {
  // The file's name in the game directory.
  std::string path;
  std::uint32_t record = 0;
  // The record before the change and as the change left it; none when the
  // file holds the record no longer.
  PlayerRecord before;
  PlayerRecord written;
  std::optional<PlayerRecord> found;
  // The units the change made that have changed since and were left alone.
  std::vector<RecordUnit> leftAlone;
};

struct UndoOutcome {
  std::vector<UndoneRecord> records;
  // Files the change created or deleted that are as it left them no longer,
  // and so were left as they are.
  std::vector<std::string> filesLeftAlone;
  // Files a notice was appended to, each once.
  std::vector<std::string> noticesKept;
  // Whether every record field and file the change made went back.
  bool Whole() const;
};

UndoOutcome TakeBackChange(Session& s, const JournalChange& images);

}  // namespace korvax
