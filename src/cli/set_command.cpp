#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/field_setting.h"
#include "cli/text_table.h"
#include "codepage/cp437.h"
#include "console/input.h"
#include "items/operator_change.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

struct Assignment {
  const RecordField* field;
  std::string value;
};

Assignment ParseAssignment(const std::string& text) {
  std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) throw UsageError("not FIELD=VALUE: " + text);
  const RecordField* f = FindRecordField(text.substr(0, equals));
  if (!f) throw UsageError("no field " + text.substr(0, equals) + " (korvax set --fields lists them)");
  return {f, text.substr(equals + 1)};
}

// A text longer than its field would be cut to fit, and a name typed for
// the record would not be the one it holds: refused, naming the limit.
std::optional<std::string> TooLong(const RecordField& f, const std::string& value) {
  if (!f.IsText()) return std::nullopt;
  const std::optional<std::u32string> text = DecodeUtf8(value);
  if (!text || text->size() <= f.text.maxLength) return std::nullopt;
  return std::string(f.name) + ": the text is " + std::to_string(text->size()) + " characters long; " +
         std::string(f.name) + " holds at most " + std::to_string(f.text.maxLength) + ".";
}

std::string ValueText(const PlayerRecord& p, const RecordField& f) {
  return f.IsText() ? "\"" + GlyphsUtf8(p.Text(f.text)) + "\"" : NumberText(p.Get(f.number));
}

}  // namespace

int RunSet(CommandRun& run, const CommandArgs& args) {
  if (args.fields) {
    run.out << FormatTable({{"Field"}, {"Key"}, {"Takes", false, false, true}}, SettableFieldRows());
    return 0;
  }
  if (args.positional.size() < 2) throw UsageError("set takes a record number and at least one FIELD=VALUE");
  const std::size_t record = RecordArgument(args.positional[0]);
  std::vector<Assignment> assignments;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    Assignment a = ParseAssignment(args.positional[i]);
    for (const Assignment& earlier : assignments) {
      if (earlier.field == a.field) throw UsageError(std::string(a.field->name) + " is given twice");
    }
    assignments.push_back(std::move(a));
  }

  CliSession cli(run);
  OpenStoreForChange(cli, run.err, run.now);
  Session& s = cli.session;
  const std::uint16_t served = EditableRecords(s);
  RequireServedRecord(record, served, "change");
  s.CurrentIndex = RecordNumber::Wrapping(static_cast<std::int64_t>(record));
  LoadCurrentPlayer(s);
  PlayerRecord changed = s.CurrentPlayer;
  std::vector<std::string> refusals;
  for (const Assignment& a : assignments) {
    std::optional<std::string> why = TooLong(*a.field, a.value);
    if (!why) why = SetField(changed, *a.field, a.value);
    if (why) refusals.push_back(*why);
  }
  if (!refusals.empty()) {
    for (const std::string& why : refusals) run.err << "korvax set: " << why << '\n';
    run.err << "korvax set: nothing changed.\n";
    return 1;
  }
  // Even a value the record holds already is written: the game may have
  // changed it since it was read. What changed is printed once the change is
  // written: trouble on the way leaves no line that tells of a change that
  // was not made.
  std::string said;
  for (const RecordField& f : kRecordFields) {
    if (!args.verbose || ValueText(changed, f) == ValueText(s.CurrentPlayer, f)) continue;
    said += "record " + std::to_string(record) + ": " + std::string(f.name) + " " + ValueText(s.CurrentPlayer, f) +
            " -> " + ValueText(changed, f) + '\n';
  }
  OperatorChange change(s);
  NameChange(s, "set", true);
  const std::string name = s.CurrentPlayer.Text(field::Nickname);
  s.CurrentPlayer = changed;
  SaveCurrentPlayer(s);
  change.Finish(s, s.CurrentIndex, name, run.now);
  run.out << said;
  return 0;
}

}  // namespace korvax
