#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "playerdb/configuration.h"
#include "session/session.h"

namespace korvax {

// The whole run on the session's console: start-up, the command loop, the
// credits. parameter1 is the first command-line parameter ("" when none).
// A gamePath given for this run stands in for Korvax.CFG, which is then
// neither read nor written. Returns the exit status of a normal run, 0.
int RunKorvax(Session& s, std::string_view parameter1, const std::optional<std::string>& gamePath = {});

void LoadConfiguration(Session& s);
void InstallPrompt(Session& s);
void ShowCredits(Session& s);
// Opens the session's change store (an older one of the start directory
// moved in, new files of a killed run removed) and settles a journal left
// there, before any record is read: a change the last run did not finish
// (an error, a kill, a power loss) is logged as recovered when all of it
// was written, or gone when none was; one cut off part way is named in a
// box, its writes are rolled back on Yes and kept on No, and the log says
// which. Another Korvax's change in progress is named in a box and left
// alone. What was set aside or recovered is told in a box.
void SettleUnfinishedChange(Session& s);

}  // namespace korvax
