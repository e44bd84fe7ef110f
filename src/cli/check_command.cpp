/*
 * Has the game directory checked and prints the report in one of three forms: a JSON document,
 * bare finding lines, or a text with a table. JSON goes ahead of quiet when both are set. The form
 * has no bearing on the exit status, which depends on the findings alone; notes are printed but do
 * not count.
 */
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "validate/health_check.h"
#include "cli/text_table.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "session/text.h"

namespace korvax {
namespace {

// Serves findings and notes alike. A finding without a record still gets the key "record", as
// null, and its place goes under "file" instead of "Nickname", or is left out when empty.
nlohmann::ordered_json JsonFindings(const std::vector<HealthFinding>& findings) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const HealthFinding& f : findings) {
    nlohmann::ordered_json item = {{"kind", WordsOf(f.kind).word}};
    item["record"] = f.record ? nlohmann::ordered_json(*f.record) : nlohmann::ordered_json();
    if (f.record) {
      item["Nickname"] = f.where;
    } else if (!f.where.empty()) {
      item["file"] = f.where;
    }
    item["text"] = f.text;
    // Merged after the common keys, so a key in detail that repeats one of them replaces its
    // value.
    item.update(f.detail);
    list.push_back(std::move(item));
  }
  return list;
}

// A finding on a line of its own, for mail from cron: "#2 Cass: ...".
std::string FindingLine(const HealthFinding& f) {
  const std::string who = f.record ? "#" + std::to_string(*f.record) + " " + f.where : f.where;
  return who + ": " + f.text;
}

}  // namespace

// The report changes nothing: no lock of another program is deleted, and
// where this user may not create locks the files are read without them.
int RunCheck(CommandRun& run, const CommandArgs& args) {
  // Declared ahead of the session, so it exists before the session is built and outlives it.
  ReadOnlyLocking locking;
  // Listed before the session is built, so the check is given the start directory as it stood
  // until then.
  const DirectoryListing startDirectory = ListDirectory("");
  CliSession cli(run);
  Session& s = cli.session;
  const HealthReport report = CheckGameDirectory(s, startDirectory, run.now, &locking);
  const LockWatch lockWatch = GameDirectoryLockWatch();
  if (args.json) {
    nlohmann::ordered_json document = JsonDocument();
    document["game_directory"] = JsonBytes(s.Paths.Directory());
    document["records"] = report.records;
    document["file_case"] = report.fileCase;
    document["lock_watch"] = {{"inotify", lockWatch.reported}, {"text", lockWatch.words}};
    document["findings"] = JsonFindings(report.findings);
    document["notes"] = JsonFindings(report.notes);
    WriteJson(run.out, document);
  } else if (args.quiet) {
    for (const HealthFinding& f : report.findings) run.out << FindingLine(f) << '\n';
  } else {
    run.out << "Game directory " << GlyphsUtf8(s.Paths.Directory()) << ": " << report.records << " records, "
            << "game files in " << report.fileCase << ".\n";
    run.out << "Locks " << lockWatch.words << ".\n";
    for (const HealthFinding& note : report.notes) {
      // A copy, because the first letter is made a capital here while the report itself stays
      // unchanged.
      std::string text = note.text;
      text[0] = UpperCaseChar(text[0]);
      run.out << text << '\n';
    }
    if (report.findings.empty()) {
      run.out << "No problems found.\n";
    } else {
      std::vector<std::vector<std::string>> rows;
      for (const HealthFinding& f : report.findings) {
        // A finding that belongs to no record leaves the number cell empty, so every row has the
        // three cells of the header.
        rows.push_back({f.record ? std::to_string(*f.record) : "", f.where, f.text});
      }
      run.out << FormatTable({{"Rec", true}, {"Player or file", false, true}, {"Finding", false, false, true}}, rows);
      run.out << report.findings.size() << (report.findings.size() == 1 ? " finding.\n" : " findings.\n");
    }
  }
  return report.findings.empty() ? kExitDone : kExitFindings;
}

}  // namespace korvax
