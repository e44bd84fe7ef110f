#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playerdb/journal_format.h"

namespace korvax {

// The change log: Korvax.LOG in the start directory, one line of UTF-8 text
// per change the operator made, from the screen or the command line, newest
// last, each ended by CR LF as the game's text files are:
//
//   2025-03-14 21:07:55  17  #3 Vantrel: Gold in Hand 100,000 -> 2,000,000
//
// the local date and time, the change's ID (counting up from 1), and what
// changed. Beside it, Korvax.UND/<ID>.IMG keeps the writes of change <ID> in
// the journal's lines (journal_format.h), each with the bytes it replaced,
// so that the change can be undone later; without that file the change is
// only history.

// Korvax.LOG and Korvax.UND, in the start directory; tests move them.
std::string& ChangeLogFile();
std::string& UndoImageDirectory();
// Korvax.UND/<ID>.IMG.
std::string UndoImageFile(std::uint32_t id);

struct LogLine {
  // None for a line that is not one of the log's own.
  std::optional<std::uint32_t> id;
  // What changed: the line after the ID.
  std::string text;
  // The whole line, without its line end.
  std::string line;
};

// Keeps a change that has been made: under the log's lock, it takes the ID
// after the last one in the log, writes the images of the change's writes
// and forces them to the disk, and only then appends the line saying text
// at the time now (seconds since 1970), and forces that too. The ID.
std::uint32_t KeepChange(const JournalChange& writes, const std::string& text, std::int64_t now);

// The lines of the log, oldest first; none when there is no log.
std::vector<LogLine> ReadChangeLog();
// The images of change id; none when its file is missing or holds no
// whole change.
std::optional<JournalChange> ReadUndoImages(std::uint32_t id);

// "2025-03-14 21:07:55" in local time.
std::string LogTime(std::int64_t secondsSince1970);

}  // namespace korvax
