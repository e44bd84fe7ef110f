#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/health_check.h"
#include "cli/text_table.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"

namespace korvax {

int RunCheck(CommandRun& run, const CommandArgs& args) {
  // Before anything is read: a read may take away a stale lock.
  const DirectoryListing startDirectory = ListDirectory("");
  CliSession cli(run.gamePath);
  Session& s = cli.session;
  const HealthReport report = CheckGameDirectory(s, startDirectory, run.now);
  const LockWatch lockWatch = GameDirectoryLockWatch();
  if (args.json) {
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const HealthFinding& f : report.findings) {
      nlohmann::ordered_json item = {{"kind", f.kind}};
      item["record"] = f.record ? nlohmann::ordered_json(*f.record) : nlohmann::ordered_json();
      if (f.record) item["Nickname"] = f.where;
      item["text"] = f.text;
      item.update(f.detail);
      findings.push_back(std::move(item));
    }
    WriteJson(run.out, {{"game_directory", JsonBytes(s.GamePath)},
                        {"records", report.records},
                        {"file_case", report.fileCase},
                        {"lock_watch", {{"inotify", lockWatch.reported}, {"text", lockWatch.words}}},
                        {"findings", std::move(findings)}});
  } else {
    run.out << "Game directory " << GlyphsUtf8(s.GamePath) << ": " << report.records << " records, "
            << "game files in " << report.fileCase << ".\n";
    run.out << "Locks " << lockWatch.words << ".\n";
    if (report.findings.empty()) {
      run.out << "No problems found.\n";
    } else {
      std::vector<std::vector<std::string>> rows;
      for (const HealthFinding& f : report.findings) {
        rows.push_back({f.record ? std::to_string(*f.record) : "", f.where, f.text});
      }
      run.out << FormatTable({{"Rec", true}, {"Player or file", false, true}, {"Finding", false, false, true}}, rows);
      run.out << report.findings.size() << (report.findings.size() == 1 ? " finding.\n" : " findings.\n");
    }
  }
  return report.findings.empty() ? 0 : 1;
}

}  // namespace korvax
