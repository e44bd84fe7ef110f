#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/text_table.h"
#include "console/input.h"
#include "items/operator_change.h"
#include "playerdb/record_access.h"
#include "session/record_fields.h"
#include "validate/validate_stats.h"

namespace korvax {
namespace {

// The repairs made, printed when the command ends however it ends.
struct RepairTable {
  std::ostream& out;
  std::vector<std::vector<std::string>> rows;

  ~RepairTable() {
    if (rows.empty()) return;
    for (auto& row : rows) {
      std::string& text = row[2];
      for (char& c : text) c = c == '|' ? ' ' : c;
    }
    try {
      out << FormatTable({{"Rec", true}, {"Player", false, true}, {"Changed", false, false, true}}, rows);
    } catch (...) {
      // Out of memory while the command ends: its status tells the trouble.
    }
  }
};

}  // namespace

// The repair of the Extended Info screen, record by record: each record is
// read, repaired in memory and, when a check changed it, saved, every
// access under the lock of PLAYER.DAT; each record repaired is one change
// in the log. The boxes the repair shows are
// answered with OK and kept; what changed is printed, also when a later
// record fails, so that the output says what was done before the trouble.
int RunRepair(CommandRun& run, const CommandArgs& args) {
  if (args.all == !args.positional.empty() || args.positional.size() > 1) {
    throw UsageError("repair takes one record number or --all");
  }
  const std::optional<std::size_t> only =
      args.all ? std::nullopt : std::optional<std::size_t>(RecordArgument(args.positional[0]));
  CliSession cli(run);
  OpenStoreForChange(cli, run.err, run.now);
  Session& s = cli.session;
  const std::uint16_t served = EditableRecords(s);
  if (only) RequireServedRecord(*only, served, "repair");
  RepairTable table{run.out, {}};
  for (std::size_t r = only.value_or(0); r < (only ? *only + 1 : served); ++r) {
    s.CurrentIndex = RecordNumber::Wrapping(static_cast<std::int64_t>(r));
    LoadCurrentPlayer(s);
    const std::vector<StatRepair> repairs = PlanStatRepairs(s.CurrentPlayer);
    if (repairs.empty()) continue;
    const std::string name = ShownText(s, s.CurrentPlayer.Text(field::Nickname));
    cli.dialogs.clear();
    OperatorChange change(s);
    NameChange(s, "repair", true);
    ValidateStats(s);
    change.Finish(s, s.CurrentIndex, s.CurrentPlayer.Text(field::Nickname), run.now);
    for (std::size_t i = 0; i < repairs.size(); ++i) {
      const StatRepair& repair = repairs[i];
      std::string said = i < cli.dialogs.size() ? cli.dialogs[i].text : std::string(repair.check->message);
      table.rows.push_back({std::to_string(r), name,
                      std::string(RecordFieldOf(repair.check->field)->name) + " " + GroupedNumber(repair.found) +
                          " -> " + GroupedNumber(repair.stored) + ":" + ShownText(s, said)});
    }
  }
  return 0;
}

}  // namespace korvax
