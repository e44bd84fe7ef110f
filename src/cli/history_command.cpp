#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "playerdb/change_log.h"
#include "session/text.h"

namespace korvax {

// The game's log as it stands, newest last. A line someone typed into the
// file by hand is shown too, its control bytes as escapes.
// With a limit only the end of the log is read.
int RunHistory(CommandRun& run, const CommandArgs& args) {
  if (!args.positional.empty()) throw UsageError("history takes no arguments, only --limit K");
  CliSession cli(run.gamePath);
  OpenStoreToRead(cli, run.err, run.now);
  if (args.limit) {
    for (const LogLine& line : LastLogLines(*cli.store, *args.limit)) run.out << VisibleText(line.line) << '\n';
  } else {
    ScanLog(*cli.store, [&](const LogLine& line) { run.out << VisibleText(line.line) << '\n'; });
  }
  return 0;
}

}  // namespace korvax
