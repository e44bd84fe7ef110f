#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "playerdb/change_journal.h"
#include "session/record_number.h"
#include "session/session.h"

namespace korvax {

// One command of the operator's, from the screen or the command line, made
// as one change: while it runs its writes are kept, and when it is done
// they are logged with their images (change_log.h), so the change can be
// read in the history and undone. A command that writes one record only
// needs no journal on the disk; one that writes more journals as it goes.
class OperatorChange {
 public:
  // prefix is said before the player in the log ("undo of 17"); the
  // journal describes the change as description until an inner change
  // over several files names it.
  explicit OperatorChange(std::string prefix = {}, std::string description = {});

  // The change is over: when it changed anything it is logged as a change
  // of the player of record `player` (named from the record's image in the
  // change, else as `name`) at the time now (the clock's when not given),
  // and then committed. Its ID, or none when nothing changed.
  std::optional<std::uint32_t> Finish(const Session& s, RecordNumber player, const std::string& name,
                                      std::optional<std::int64_t> now = std::nullopt);

 private:
  ChangeScope scope_;
  std::string prefix_;
};

// The log's text for a change of that player: "#3 Vantrel: Gems 5 -> 10",
// with any prefix before it; UTF-8, each control byte as its PC glyph.
std::string LogText(const Session& s, const std::string& prefix, RecordNumber player, const std::string& name,
                    const std::string& description);

}  // namespace korvax
