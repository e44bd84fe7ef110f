/*
 * Takes a recorded change back and reports what stayed as it was. TakeBackChange makes three
 * passes over the images: it lists the files with appended notices, then hands the records to
 * TakeBackRecord, then the file images to TakeBackFile. Whole draws its verdict from the lists
 * these passes leave in the UndoOutcome.
 */
#include "playerdb/change_undo.h"

#include <algorithm>

#include "playerdb/change_images.h"
#include "playerdb/change_store.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

void TakeBackRecord(Session& s, UndoneRecord& r) {
  r.found = TakeRecordBack(s, s.Store->GameFile(r.path), r.record, r.written, r.before);
  const std::vector<RecordUnit> made = DifferingUnits(r.before, r.written);
  if (!r.found) {
    r.leftAlone = made;
    return;
  }
  // If the change made units A and B, and the record found differs from what it wrote in B and C,
  // only B is reported: C was not this change's to take back.
  for (const RecordUnit& u : DifferingUnits(*r.found, r.written)) {
    if (std::find(made.begin(), made.end(), u) != made.end()) r.leftAlone.push_back(u);
  }
}

std::optional<std::string> ContentNow(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  return ReadWholeFile(path);
}

// False when the file is as the change left it no longer.
bool TakeBackFile(Session& s, const FileImages& f) {
  const std::string path = s.Store->GameFile(f.path);
  const std::optional<std::string> now = ContentNow(path);
  // No content stands for a missing file, so these comparisons serve created and deleted files
  // alike; one already back in its former state counts as done without a write.
  if (now == f.before) return true;
  if (now != f.after) return false;
  if (now && DeleteFileIfPresent(s, path) != 0) return false;
  return !f.before || CreateNewFile(s, path, *f.before);
}

}  // namespace

// Kept notices do not count here, so a change that only appended lines is whole.
bool UndoOutcome::Whole() const {
  return filesLeftAlone.empty() &&
         std::all_of(records.begin(), records.end(), [](const UndoneRecord& r) { return r.leftAlone.empty(); });
}

UndoOutcome TakeBackChange(Session& s, const JournalChange& images) {
  UndoOutcome outcome;
  for (const JournalEntry& e : images.entries) {
    if (e.kind != JournalEntry::Kind::Append) continue;
    if (std::find(outcome.noticesKept.begin(), outcome.noticesKept.end(), e.path) == outcome.noticesKept.end()) {
      outcome.noticesKept.push_back(e.path);
    }
  }
  for (const RecordImages& record : RecordImagesOf(images)) {
    UndoneRecord r{record.path, record.record, record.before, record.after, {}, {}};
    TakeBackRecord(s, r);
    outcome.records.push_back(std::move(r));
  }
  for (const FileImages& f : FileImagesOf(images)) {
    if (!TakeBackFile(s, f)) outcome.filesLeftAlone.push_back(f.path);
  }
  return outcome;
}

}  // namespace korvax
