#include <map>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/output_text.h"
#include "editor/change_words.h"
#include "editor/operator_change.h"
#include "playerdb/change_log.h"
#include "playerdb/change_undo.h"
#include "playerdb/record_access.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr std::string_view kUndoWords = "undo of ";

std::optional<std::uint32_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(std::string(text)));
}

// The change an undo's line takes back: its text starts "undo of 17: ".
std::optional<std::uint32_t> UndoneBy(std::string_view text) {
  if (!text.starts_with(kUndoWords)) return std::nullopt;
  text.remove_prefix(kUndoWords.size());
  return Number(text.substr(0, text.find(':')));
}

// The player of a line, "#3 ..." after any undo's words.
std::optional<RecordNumber> PlayerOf(std::string_view text) {
  if (UndoneBy(text)) text.remove_prefix(std::min(text.find(": ") + 2, text.size()));
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::uint32_t> n = Number(text.substr(0, text.find(' ')));
  if (!n || *n >= kMaxRecords) return std::nullopt;
  return static_cast<RecordNumber>(*n);
}

// Each change undone, with the undo that took it back. The newest lines
// come first: an undo that was undone itself takes nothing back.
std::map<std::uint32_t, std::uint32_t> UndoneChanges(const std::vector<LogLine>& lines) {
  std::map<std::uint32_t, std::uint32_t> undone;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!line->id || undone.contains(*line->id)) continue;
    if (const std::optional<std::uint32_t> target = UndoneBy(line->text)) undone.emplace(*target, *line->id);
  }
  return undone;
}

// The change to undo: the one named, or the newest that is no undo and not
// undone.
const LogLine& ChangeToUndo(const std::vector<LogLine>& lines, std::optional<std::uint32_t> wanted) {
  const std::map<std::uint32_t, std::uint32_t> undone = UndoneChanges(lines);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!line->id) continue;
    if (wanted) {
      if (*line->id != *wanted) continue;
      if (auto by = undone.find(*wanted); by != undone.end()) {
        throw CommandFailure("change " + std::to_string(*wanted) + " was undone already, by change " +
                             std::to_string(by->second) + ".");
      }
      return *line;
    }
    if (!undone.contains(*line->id) && !UndoneBy(line->text)) return *line;
  }
  if (wanted) throw CommandFailure("no change " + std::to_string(*wanted) + " in " + ChangeLogFile() + ".");
  throw CommandFailure("no change in " + ChangeLogFile() + " is left to undo.");
}

// Whether the change wrote more than one record or file: its undo may then
// be cut off half way and journals every write.
bool TouchesSeveral(const JournalChange& images) {
  for (const JournalEntry& e : images.entries) {
    const JournalEntry& first = images.entries.front();
    if (e.kind != first.kind || e.path != first.path || e.record != first.record) return true;
  }
  return false;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

void Report(CommandRun& run, const Session& s, const UndoOutcome& outcome) {
  for (const UndoneRecord& r : outcome.records) {
    const std::string who = "#" + std::to_string(r.record) + " " + ShownText(s, r.written.Text(field::Nickname));
    if (!r.found) {
      if (!r.leftAlone.empty()) run.out << "Left alone: " << who << " is no longer in " << FileName(r.path) << ".\n";
      continue;
    }
    for (const RecordUnit& u : r.leftAlone) {
      const std::string what = u.field ? FieldLabel(*u.field, *r.found) + " (now " +
                                             GlyphsUtf8(FieldValueText(s, *u.field, *r.found)) + ")"
                                       : "byte " + std::to_string(u.offset);
      run.out << "Left alone, changed since: " << who << ": " << what << "\n";
    }
  }
  for (const std::string& path : outcome.filesLeftAlone) {
    run.out << "Left alone, changed since: " << FileName(path) << "\n";
  }
  if (!outcome.noticesKept.empty()) {
    std::string files;
    for (const std::string& path : outcome.noticesKept) files += (files.empty() ? "" : ", ") + FileName(path);
    run.out << "Not taken back: the notices already sent (" << files << ").\n";
  }
}

}  // namespace

// An undo is a change of its own: logged, with images, and undone in turn
// by naming its ID.
int RunUndo(CommandRun& run, const CommandArgs& args) {
  if (args.positional.size() > 1) throw UsageError("undo takes at most one change ID");
  std::optional<std::uint32_t> wanted;
  if (!args.positional.empty()) wanted = PositiveArgument(args.positional[0], "change ID");
  RequireNoUnfinishedChange();
  CliSession cli(run);
  Session& s = cli.session;
  const std::vector<LogLine> lines = ReadChangeLog();
  const LogLine& line = ChangeToUndo(lines, wanted);
  const std::uint32_t id = *line.id;
  const std::optional<JournalChange> images = ReadUndoImages(id);
  if (!images) {
    throw CommandFailure("change " + std::to_string(id) + " cannot be undone: " + UndoImageFile(id) +
                         " is missing or damaged.");
  }
  run.out << "Undoing change " << id << ": " << VisibleText(line.text) << "\n";
  const RecordNumber player = PlayerOf(line.text).value_or(0);
  OperatorChange change("undo of " + std::to_string(id), "undo of change " + std::to_string(id));
  std::optional<ChangeScope> several;
  if (TouchesSeveral(*images)) several.emplace("undo of change " + std::to_string(id));
  const UndoOutcome outcome = TakeBackChange(*images);
  Report(run, s, outcome);
  const std::optional<std::uint32_t> logged = change.Finish(s, player, NameInChange(*images, player, ""), run.now);
  if (logged) {
    run.out << "Logged as change " << *logged << ".\n";
  } else {
    run.out << "Nothing was taken back.\n";
  }
  return outcome.Whole() ? 0 : 1;
}

}  // namespace korvax
