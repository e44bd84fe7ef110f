#include "playerdb/store_move.h"

#include <algorithm>
#include <map>
#include <set>

#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"
#include "playerdb/change_journal.h"
#include "playerdb/change_log.h"
#include "playerdb/configuration.h"
#include "playerdb/journal_format.h"
#include "session/game_paths.h"
#include "session/numbers.h"

namespace korvax {
namespace {

constexpr std::string_view kCheck = " (check ";

// The store an older Korvax kept in the directory it was started from.
constexpr std::string_view kStartDirectory = "";

std::optional<FileIdentity> DirectoryIdentity(const std::string& dosDir) {
  return HostIdentity(dosDir.empty() ? std::string(".") : HostPath(dosDir));
}

bool SameDirectory(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && a->device == b->device && a->inode == b->inode;
}

// "2025-03-14 21:07:55": the time a log line starts with, which sorts as
// text.
std::string TimeOf(const std::string& line) {
  if (line.size() < 19 || line[4] != '-' || line[10] != ' ' || line[13] != ':') return {};
  return line.substr(0, 19);
}

struct Line {
  std::string time;  // of this line, or of the last line before it with one
  LogLine log;
};

std::vector<Line> LinesOf(const ChangeStore& store) {
  std::vector<Line> lines;
  std::string time;
  ScanLog(store, [&](const LogLine& l) {
    if (std::string t = TimeOf(l.line); !t.empty()) time = t;
    lines.push_back({time, l});
  });
  return lines;
}

// The text with the change it names after words ("undo of 17: ") renumbered.
std::string Renumbered(std::string text, const std::map<std::uint32_t, std::uint32_t>& ids) {
  for (std::string_view words : {std::string_view("undo of "), kRolledBack, kKeptCutOff}) {
    std::size_t at = 0;
    while ((at = text.find(words, at)) != std::string::npos) {
      at += words.size();
      const std::size_t end = text.find_first_not_of("0123456789", at);
      if (end == at || end == std::string::npos || text[end] != ':') continue;
      // A number no change ID can be (any typed by hand) names none of them.
      const std::optional<std::uint32_t> old = ParseDecimal<std::uint32_t>(std::string_view(text).substr(at, end - at));
      if (!old) continue;
      if (auto it = ids.find(*old); it != ids.end()) text.replace(at, end - at, std::to_string(it->second));
    }
  }
  return text;
}

// "1-5 -> 11-15, 9 -> 16": runs of old IDs that stay runs.
std::string MappingText(const std::map<std::uint32_t, std::uint32_t>& ids) {
  std::string text;
  for (auto it = ids.begin(); it != ids.end();) {
    auto last = it;
    while (std::next(last) != ids.end() && std::next(last)->first == last->first + 1 &&
           std::next(last)->second == last->second + 1) {
      ++last;
    }
    if (!text.empty()) text += ", ";
    text += last == it ? std::to_string(it->first) + " -> " + std::to_string(it->second)
                       : std::to_string(it->first) + "-" + std::to_string(last->first) + " -> " +
                             std::to_string(it->second) + "-" + std::to_string(last->second);
    it = std::next(last);
  }
  return text;
}

// The image of a change that changed its number holds the new one; one that
// cannot be read goes as it is, to be set aside when it is asked for.
std::string ImageUnder(const std::string& content, std::uint32_t id, const std::string& text) {
  ReadJournal read = ReadJournalText(content);
  if (read.state != ReadJournal::State::Whole) return content;
  read.change.id = std::to_string(id);
  for (JournalChange::Words& w : read.change.words) w.text = text;
  return FormatChange(read.change);
}

// The start directory's log and images merged into the game's; what the
// operator is told. The images go first, the old log last, so a run cut
// off on the way does it all again, and the mark in the merged log's last
// line tells a log moved in already.
std::vector<std::string> MoveInLog(ChangeStore& store, const std::string& startDir, std::int64_t now) {
  const ChangeStore start{std::string(kStartDirectory)};
  std::vector<std::string> said;
  const std::string oldText = DosReadFile(start.LogFile());
  const std::string mark = std::string(kCheck) + CrcText(Checksum(oldText)) + ")";
  const std::vector<Line> game = LinesOf(store);
  const bool done = std::any_of(game.begin(), game.end(), [&](const Line& l) {
    return l.log.text.starts_with(kMovedIn) && l.log.text.ends_with(mark);
  });
  const std::vector<Line> old = done ? std::vector<Line>{} : LinesOf(start);
  std::set<std::uint32_t> gameIds;
  std::uint32_t highest = 0;
  for (const Line& l : game) {
    if (!l.log.id) continue;
    gameIds.insert(*l.log.id);
    highest = std::max(highest, *l.log.id);
  }
  for (const Line& l : old) highest = std::max(highest, l.log.id.value_or(0));
  std::map<std::uint32_t, std::uint32_t> renumbered;
  for (const Line& l : old) {
    if (l.log.id && gameIds.contains(*l.log.id) && !renumbered.contains(*l.log.id)) {
      renumbered.emplace(*l.log.id, ++highest);
    }
  }
  std::size_t changes = 0;
  std::vector<std::string> moved;
  for (const Line& l : old) {
    if (!l.log.id) continue;
    ++changes;
    const std::string from = start.ImageFile(*l.log.id);
    if (!DosFileExists(from)) continue;
    const auto it = renumbered.find(*l.log.id);
    const std::uint32_t id = it == renumbered.end() ? *l.log.id : it->second;
    const std::string content = DosReadFile(from);
    const std::string image =
        it == renumbered.end() ? content : ImageUnder(content, id, Renumbered(l.log.text, renumbered));
    DosMakeDirectory(store.UndoDirectory());
    const std::string to = store.ImageFile(id);
    if (DosPutWholeFile(to, image, false) || DosReadFile(to) == image) {
      moved.push_back(from);
    } else {
      said.push_back("Korvax.UND/" + std::to_string(id) + ".IMG of the game directory is another change's: the "
                     "image of change " + std::to_string(*l.log.id) + " stays in " + startDir + "Korvax.UND");
    }
  }
  if (!done) {
    // Both logs in time order, the game's lines first where the times are
    // equal; a line without a time keeps its place after the one before it.
    std::string merged;
    std::size_t g = 0;
    std::size_t o = 0;
    while (g < game.size() || o < old.size()) {
      if (o == old.size() || (g < game.size() && game[g].time <= old[o].time)) {
        merged += game[g++].log.line + std::string(kLogLineEnd);
        continue;
      }
      const LogLine& l = old[o++].log;
      const auto it = l.id ? renumbered.find(*l.id) : renumbered.end();
      merged += l.id ? LogLineText(TimeOf(l.line), it == renumbered.end() ? *l.id : it->second,
                                   Renumbered(l.text, renumbered))
                     : l.line + std::string(kLogLineEnd);
    }
    std::string what = std::to_string(changes) + (changes == 1 ? " change" : " changes");
    what += renumbered.empty() ? ", none renumbered" : ", renumbered " + MappingText(renumbered);
    merged += LogLineText(LogTime(now), highest + 1, std::string(kMovedIn) + startDir + ": " + what + mark);
    DosPutWholeFile(store.LogFile(), merged, true);
    said.insert(said.begin(), "moved the change log of " + startDir + " into the game directory: " + what);
  }
  for (const std::string& from : moved) HostDelete(HostPath(from));
  HostDelete(HostPath(start.LogFile()));
  DosRemoveEmptyDirectory(start.UndoDirectory());
  return said;
}

// A journal the start directory kept for an older Korvax is of a format
// that is never applied: it goes aside in the game directory.
std::string MoveInJournal(ChangeStore& store, const std::string& startDir, std::int64_t now) {
  const ChangeStore start{std::string(kStartDirectory)};
  const std::string aside = PutAside(store.JournalFile(), DosReadFile(start.JournalFile()), now);
  HostDelete(HostPath(start.JournalFile()));
  return "the journal of a change cut off under an older Korvax in " + startDir +
         " was not applied; it was set aside in the game directory as " + FileNameOf(aside) +
         ": what that change wrote stays as it is";
}

}  // namespace

std::optional<std::string> OldStoreToMoveIn(const ChangeStore& store) {
  const ChangeStore start{std::string(kStartDirectory)};
  if (!DosFileExists(start.LogFile()) && !DosFileExists(start.JournalFile())) return std::nullopt;
  const std::optional<FileIdentity> here = DirectoryIdentity("");
  const std::optional<FileIdentity> game = DirectoryIdentity(store.GameDirectory());
  if (SameDirectory(here, game) || DosFileExists(file_name::Player)) return std::nullopt;
  if (DosFileExists(file_name::Config)) {
    const std::string configured = DirectoryOf(ReadConfiguredGamePath());
    if (!SameDirectory(DirectoryIdentity(configured), game)) return std::nullopt;
  }
  return DosCurrentDirectory();
}

std::vector<std::string> OpenChangeStore(ChangeStore& store, std::int64_t now) {
  RemoveLeftTemporaries(store.GameDirectory());
  RemoveLeftTemporaries("");
  const std::optional<std::string> startDir = OldStoreToMoveIn(store);
  if (!startDir) return {};
  std::vector<std::string> said;
  // Another Korvax at work on the game: the move waits for the next run.
  const ChangeStore start{std::string(kStartDirectory)};
  WithStoreLock(store, [&] {
    if (DosFileExists(start.LogFile())) said = MoveInLog(store, *startDir, now);
    if (DosFileExists(start.JournalFile())) said.push_back(MoveInJournal(store, *startDir, now));
  });
  return said;
}

}  // namespace korvax
