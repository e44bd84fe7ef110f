#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "playerdb/change_journal.h"
#include "session/record_number.h"
#include "session/session.h"

namespace korvax {

// One command of the operator's, from the screen or the command line, made
// as one change of the session's store: each write goes to the journal
// first with what the log would say of the change as it then stands, and
// when the command is done the change is logged with its images
// (change_log.h), so it can be read in the history and undone. A command
// that writes one record stands whole after each write; one that writes
// more is whole only when it is done.
class OperatorChange {
 public:
  // prefix is said before the player in the log ("undo of 17"); the
  // journal describes the change as description until an inner change
  // over several files names it.
  explicit OperatorChange(Session& s, std::string prefix = {}, std::string description = {});
  OperatorChange(const OperatorChange&) = delete;
  OperatorChange& operator=(const OperatorChange&) = delete;

  // The log names the change under this player (named from the record's
  // image in the change, else as name), not the current one.
  void LogAs(RecordNumber player, std::string name);

  // The change is over: when it changed anything it is logged as a change
  // of the player of record `player` (named from the record's image in the
  // change, else as `name`) at the time now (the clock's when not given).
  // Its ID, or none when nothing changed.
  std::optional<std::uint32_t> Finish(const Session& s, RecordNumber player, const std::string& name,
                                      std::optional<std::int64_t> now = std::nullopt);

 private:
  std::string Text(const Session& s, const JournalChange& writes, RecordNumber player, const std::string& name) const;

  ChangeScope scope_;
  std::string prefix_;
  std::optional<RecordNumber> player_;
  std::string name_;
};

// The log's text for a change of that player: "#3 Vantrel: Gems 5 -> 10",
// with any prefix before it; UTF-8, each control byte as its PC glyph.
std::string LogText(const Session& s, const std::string& prefix, RecordNumber player, const std::string& name,
                    const std::string& description);

// A text of the log (UTF-8, control bytes as their glyphs) in the bytes of
// the screen's code page, for a box.
std::string ScreenText(std::string_view utf8);

// A command refused before its first write (another Korvax's change in
// progress, one cut off earlier, a store that cannot be written) is told in
// a " Change Refused: " box, and the player shown is the record on disk
// again: nothing was changed.
void ShowRefusedChange(Session& s, const ChangeRefused& refusal);

}  // namespace korvax
