#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "playerdb/change_log.h"
#include "session/text.h"

namespace korvax {

// The log as it stands, newest last. A line someone typed into the file by
// hand is shown too, its control bytes as escapes.
int RunHistory(CommandRun& run, const CommandArgs& args) {
  if (!args.positional.empty()) throw UsageError("history takes no arguments, only --limit K");
  const std::vector<LogLine> lines = ReadChangeLog();
  const std::size_t shown = std::min(lines.size(), args.limit.value_or(lines.size()));
  for (std::size_t i = lines.size() - shown; i < lines.size(); ++i) run.out << VisibleText(lines[i].line) << '\n';
  return 0;
}

}  // namespace korvax
