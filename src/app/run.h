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
// neither read nor written; gamePathSource names where it came from
// ("--dir", "KORVAX_DIR"). Returns the exit status of a normal run, 0.
int RunKorvax(Session& s, std::string_view parameter1, const std::optional<std::string>& gamePath = {},
              std::string_view gamePathSource = "--dir");

void LoadConfiguration(Session& s);
void InstallPrompt(Session& s);
void ShowCredits(Session& s);
// A change the last run did not finish (an error, a kill, a power loss) left
// its journal: named in a box, its writes are rolled back on Yes and kept on
// No, and the journal goes. Runs before any record is read.
void SettleUnfinishedChange(Session& s);

}  // namespace korvax
