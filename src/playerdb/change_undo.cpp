#include "playerdb/change_undo.h"

#include <algorithm>

#include "platform/host_paths.h"
#include "platform/record_file.h"
#include "playerdb/change_journal.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"

namespace korvax {
namespace {

using Kind = JournalEntry::Kind;

PlayerRecord RecordOf(const std::string& bytes) {
  PlayerRecord r;
  std::copy_n(bytes.begin(), std::min(bytes.size(), kPlayerRecordSize), r.Raw().begin());
  return r;
}

// A file as a change found it and as it left it: its content, or none for
// no file. Only creations and deletions say that; an append says nothing of
// the rest of the file.
struct FileStates {
  std::string path;
  std::optional<std::string> before;
  std::optional<std::string> after;
};

void TakeBackRecord(UndoneRecord& r) {
  std::optional<PlayerRecord> found;
  if (DosFileExists(r.path)) {
    LockGuard lock(r.path);
    RecordFile file(r.path, kPlayerRecordSize);
    if (r.record < file.RecordCount()) {
      found.emplace();
      file.Read(r.record, found->Raw());
      const PlayerRecord restored = RestoreUnchanged(*found, r.written, r.before);
      if (restored != *found) {
        JournalRecordWrite(r.path, r.record, std::span<const std::uint8_t>(found->Raw()), restored.Raw());
        file.Write(r.record, restored.Raw());
      }
    }
    lock.Release();
    file.Close();
  }
  r.found = found;
  const std::vector<RecordUnit> made = DifferingUnits(r.before, r.written);
  if (!found) {
    r.leftAlone = made;
    return;
  }
  for (const RecordUnit& u : DifferingUnits(*found, r.written)) {
    if (std::find(made.begin(), made.end(), u) != made.end()) r.leftAlone.push_back(u);
  }
}

std::optional<std::string> ContentNow(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  return ReadWholeFile(path);
}

// False when the file is as the change left it no longer.
bool TakeBackFile(const FileStates& f) {
  const std::optional<std::string> now = ContentNow(f.path);
  if (now == f.before) return true;
  if (now != f.after) return false;
  if (now && DeleteFileIfPresent(f.path) != 0) return false;
  return !f.before || CreateNewFile(f.path, *f.before);
}

}  // namespace

bool UndoOutcome::Whole() const {
  return filesLeftAlone.empty() &&
         std::all_of(records.begin(), records.end(), [](const UndoneRecord& r) { return r.leftAlone.empty(); });
}

UndoOutcome TakeBackChange(const JournalChange& images) {
  UndoOutcome outcome;
  std::vector<FileStates> files;
  for (const JournalEntry& e : images.entries) {
    switch (e.kind) {
      case Kind::Record: {
        auto r = std::find_if(outcome.records.begin(), outcome.records.end(),
                              [&](const UndoneRecord& u) { return u.path == e.path && u.record == e.record; });
        if (r == outcome.records.end()) {
          // A record the change added past the end has nothing to go back to.
          outcome.records.push_back({e.path, e.record, RecordOf(e.before.value_or(e.bytes)), {}, {}, {}});
          r = outcome.records.end() - 1;
        }
        r->written = RecordOf(e.bytes);
        break;
      }
      case Kind::Append:
        if (std::find(outcome.noticesKept.begin(), outcome.noticesKept.end(), e.path) == outcome.noticesKept.end()) {
          outcome.noticesKept.push_back(e.path);
        }
        break;
      case Kind::Create:
      case Kind::Delete: {
        auto f = std::find_if(files.begin(), files.end(), [&](const FileStates& s) { return s.path == e.path; });
        if (f == files.end()) {
          files.push_back({e.path, e.kind == Kind::Delete ? std::optional(e.bytes) : std::nullopt, {}});
          f = files.end() - 1;
        }
        f->after = e.kind == Kind::Create ? std::optional(e.bytes) : std::nullopt;
        break;
      }
    }
  }
  for (UndoneRecord& r : outcome.records) TakeBackRecord(r);
  for (const FileStates& f : files) {
    if (!TakeBackFile(f)) outcome.filesLeftAlone.push_back(f.path);
  }
  return outcome;
}

}  // namespace korvax
