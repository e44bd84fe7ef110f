#include <map>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/output_text.h"
#include "editor/change_words.h"
#include "editor/operator_change.h"
#include "playerdb/change_journal.h"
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

// A kept cut-off change's line says so before the change's own words.
std::string_view WithoutKept(std::string_view text) {
  if (!text.starts_with(kKeptCutOff)) return text;
  const std::size_t colon = text.find(": ");
  return colon == std::string_view::npos ? std::string_view() : text.substr(colon + 2);
}

// The change an undo's line takes back: its text starts "undo of 17: ".
std::optional<std::uint32_t> UndoneBy(std::string_view text) {
  text = WithoutKept(text);
  if (!text.starts_with(kUndoWords)) return std::nullopt;
  text.remove_prefix(kUndoWords.size());
  return Number(text.substr(0, text.find(':')));
}

// The player of a line, "#3 ..." after any undo's words.
std::optional<RecordNumber> PlayerOf(std::string_view text) {
  text = WithoutKept(text);
  if (UndoneBy(text)) text.remove_prefix(std::min(text.find(": ") + 2, text.size()));
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::uint32_t> n = Number(text.substr(0, text.find(' ')));
  if (!n || *n >= kMaxRecords) return std::nullopt;
  return static_cast<RecordNumber>(*n);
}

// What a line of the store's own says that is no change to take back: a
// change rolled back when it was cut off, a log moved in.
std::optional<std::string> NoChangeToUndo(std::string_view text) {
  if (text.starts_with(kRolledBack)) return "it was rolled back when it was cut off";
  if (text.starts_with(kMovedIn)) return "it says what was moved into the log";
  return std::nullopt;
}

// The change to undo: the one named, or the newest that is no undo and not
// undone. The log is read from its end: an undo comes after what it takes
// back, and an undo that was undone itself takes nothing back.
LogLine ChangeToUndo(const ChangeStore& store, std::optional<std::uint32_t> wanted) {
  std::map<std::uint32_t, std::uint32_t> undone;
  std::optional<LogLine> found;
  ScanLogBackward(store, [&](const LogLine& line) {
    if (!line.id) return true;
    const std::uint32_t id = *line.id;
    const std::optional<std::string> notAChange = NoChangeToUndo(line.text);
    if (wanted && id == *wanted) {
      if (notAChange) throw CommandFailure("change " + std::to_string(id) + " cannot be undone: " + *notAChange + ".");
      if (auto by = undone.find(id); by != undone.end()) {
        throw CommandFailure("change " + std::to_string(id) + " was undone already, by change " +
                             std::to_string(by->second) + ".");
      }
      found = line;
      return false;
    }
    if (notAChange || undone.contains(id)) return true;
    if (const std::optional<std::uint32_t> target = UndoneBy(line.text)) {
      undone.emplace(*target, id);
      return true;
    }
    if (wanted) return true;
    found = line;
    return false;
  });
  if (found) return *found;
  if (wanted) throw CommandFailure("no change " + std::to_string(*wanted) + " in Korvax.LOG.");
  throw CommandFailure("no change in Korvax.LOG is left to undo.");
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
  CliSession cli(run);
  OpenStoreForChange(cli, run.err, run.now);
  Session& s = cli.session;
  const LogLine line = ChangeToUndo(*cli.store, wanted);
  const std::uint32_t id = *line.id;
  const StoredImage images = ReadUndoImage(*cli.store, id, run.now);
  if (!images.change) {
    throw CommandFailure(images.problem.empty() ? "change " + std::to_string(id) + " cannot be undone: Korvax.UND/" +
                                                      std::to_string(id) + ".IMG is missing."
                                                : images.problem);
  }
  run.out << "Undoing change " << id << ": " << VisibleText(line.text) << "\n";
  const RecordNumber player = PlayerOf(line.text).value_or(0);
  OperatorChange change(s, "undo of " + std::to_string(id), "undo of change " + std::to_string(id));
  const std::string name = NameInChange(*images.change, player, "");
  change.LogAs(player, name);
  std::optional<ChangeScope> several;
  if (TouchesSeveral(*images.change)) several.emplace(s, "undo of change " + std::to_string(id));
  const UndoOutcome outcome = TakeBackChange(s, *images.change);
  Report(run, s, outcome);
  const std::optional<std::uint32_t> logged = change.Finish(s, player, name, run.now);
  if (logged) {
    run.out << "Logged as change " << *logged << ".\n";
  } else {
    run.out << "Nothing was taken back.\n";
  }
  return outcome.Whole() ? 0 : 1;
}

}  // namespace korvax
