#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playerdb/change_store.h"

namespace korvax {

// The change log: Korvax.LOG in the game directory, one line of UTF-8 text
// per change the operator made, from the screen or the command line, newest
// last, each ended by CR LF as the game's text files are:
//
//   2025-03-14 21:07:55  17  #3 Vantrel: Gold in Hand 100,000 -> 2,000,000
//
// the local date and time, the change's ID (counting up from 1), and what
// changed. A change cut off part way ends in a line of its own under its ID,
// "rolled back change 17: ..." or "kept the cut-off change 17: ..."; one
// whose writes were all made before Korvax stopped is logged at the next
// start with " (recovered)" behind its words. Only the holder of the
// store's lock appends, so the IDs come one after the other; the log is read
// from its end a block at a time, so a change, an undo or a look at the
// latest lines costs the same however long the log has grown.

struct LogLine {
  // None for a line that is not one of the log's own.
  std::optional<std::uint32_t> id;
  // What changed: the line after the ID.
  std::string text;
  // The whole line, without its line end.
  std::string line;
};

// The words of the lines the store writes of its own.
inline constexpr std::string_view kRolledBack = "rolled back change ";
inline constexpr std::string_view kKeptCutOff = "kept the cut-off change ";
inline constexpr std::string_view kRecovered = " (recovered)";
inline constexpr std::string_view kMovedIn = "moved in the change log of ";

// The time now, in seconds since 1970, as the log and the images take it.
std::int64_t ClockNow();
// "2025-03-14 21:07:55" in local time.
std::string LogTime(std::int64_t secondsSince1970);
LogLine ParseLogLine(std::string_view line);
// A line of the log as written: the time, the ID and the text, two blanks
// between them, and the line's end.
inline constexpr std::string_view kLogLineEnd = "\r\n";
std::string LogLineText(std::string_view time, std::uint32_t id, std::string_view text);

// The lines from the newest back, until visit returns false; none when
// there is no log.
void ScanLogBackward(const ChangeStore& store, const std::function<bool(const LogLine&)>& visit);
// Every line, oldest first, read a block at a time.
void ScanLog(const ChangeStore& store, const std::function<void(const LogLine&)>& visit);
// The last count lines, oldest first.
std::vector<LogLine> LastLogLines(const ChangeStore& store, std::size_t count);

// What a change needs of the log's end: the last line with an ID, and
// whether the file ends with a line end (a line cut short by a power loss
// does not; one cut between the CR and the LF of its line end has the CR).
struct LogEnd {
  std::optional<LogLine> last;
  bool ended = true;
  bool endsWithCr = false;
  std::uint32_t LastId() const { return last ? *last->id : 0; }
};
LogEnd ReadLogEnd(const ChangeStore& store);

// Appends the line for change id, saying text at the time now, and forces
// it to the disk; a log that does not end with a line end gets one first,
// or the LF its CR lacks.
void AppendLogLine(const ChangeStore& store, const LogEnd& end, std::uint32_t id, const std::string& text,
                   std::int64_t now);

}  // namespace korvax
