#include <functional>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/output_text.h"
#include "playerdb/change_log.h"
#include "session/text.h"

namespace korvax {
namespace {

// The date and time a line of the log starts with: its first two words.
std::string LoggedTime(const std::string& line) {
  const std::size_t date = line.find(' ');
  if (date == std::string::npos) return line;
  return line.substr(0, line.find(' ', date + 1));
}

}  // namespace

// The game's log as it stands, newest last. A line someone typed into the
// file by hand is shown too, its control bytes as escapes; in JSON it has
// no ID. With a limit only the end of the log is read.
int RunHistory(CommandRun& run, const CommandArgs& args) {
  if (!args.positional.empty()) throw UsageError("history takes no arguments, only --limit K");
  const std::optional<std::size_t> limit =
      args.limit ? std::optional<std::size_t>(PositiveArgument(*args.limit, "count")) : std::nullopt;
  CliSession cli(run);
  OpenStoreToRead(cli, run.err, run.now);
  auto each = [&](const std::function<void(const LogLine&)>& visit) {
    if (!limit) return ScanLog(*cli.store, visit);
    for (const LogLine& l : LastLogLines(*cli.store, *limit)) visit(l);
  };
  if (args.json) {
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    each([&](const LogLine& l) {
      if (l.id) {
        changes.push_back({{"id", *l.id}, {"time", LoggedTime(l.line)}, {"text", l.text}});
      } else {
        changes.push_back({{"id", nullptr}, {"time", nullptr}, {"text", l.line}});
      }
    });
    nlohmann::ordered_json document = JsonDocument();
    document["changes"] = std::move(changes);
    WriteJson(run.out, document);
    return 0;
  }
  each([&](const LogLine& l) { run.out << VisibleText(l.line) << '\n'; });
  return 0;
}

}  // namespace korvax
