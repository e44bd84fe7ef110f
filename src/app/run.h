#pragma once

#include <optional>
#include <stdexcept>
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

// The operator left the installation prompt with Escape: there is no game
// directory to work on, and the run ends with the status of a missing
// configuration (kExitConfiguration).
struct NoGameDirectory : std::runtime_error {
  NoGameDirectory()
      : std::runtime_error("no game directory was given, so Korvax.CFG was not written; start korvax again to be "
                           "asked for it, or name it with --dir DIR") {}
};

// Sets GamePath from Korvax.CFG, asking for it first when the file is
// missing. Gives the line of the file as written, for messages that name it.
std::string LoadConfiguration(Session& s);
// Asks for the game directory until the answer names an existing directory
// that holds a PLAYER.DAT (in any case), then stores it in Korvax.CFG: the
// answer and a separator behind it, on one line. Escape stores nothing and
// throws NoGameDirectory.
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
