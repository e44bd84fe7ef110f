/*
 * Folds a change's journal entries into net images, one per record and one per file created or
 * deleted. The first entry for a target fixes its before; every entry sets its after. Results keep
 * first-write order.
 */
#include "playerdb/change_images.h"

#include <algorithm>

namespace korvax {

using Kind = JournalEntry::Kind;

PlayerRecord RecordImage(std::string_view bytes) {
  PlayerRecord r;
  // Extra bytes are dropped; missing ones stay as in a new PlayerRecord.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kPlayerRecordSize), r.Raw().begin());
  return r;
}

std::vector<RecordImages> RecordImagesOf(const JournalChange& change) {
  std::vector<RecordImages> records;
  for (const JournalEntry& e : change.entries) {
    if (e.kind != Kind::Record) continue;
    auto r = std::find_if(records.begin(), records.end(),
                          [&](const RecordImages& i) { return i.path == e.path && i.record == e.record; });
    if (r == records.end()) {
      records.push_back({e.path, e.record, RecordImage(e.before.value_or(e.bytes)), {}});
      // The push_back may have invalidated r.
      r = records.end() - 1;
    }
    r->after = RecordImage(e.bytes);
  }
  return records;
}

std::vector<FileImages> FileImagesOf(const JournalChange& change) {
  std::vector<FileImages> files;
  for (const JournalEntry& e : change.entries) {
    if (e.kind != Kind::Create && e.kind != Kind::Delete) continue;
    auto f = std::find_if(files.begin(), files.end(), [&](const FileImages& i) { return i.path == e.path; });
    if (f == files.end()) {
      // A file created, then deleted ends with none on both sides; deleted, then created, it has
      // both contents.
      files.push_back({e.path, e.kind == Kind::Delete ? std::optional(e.bytes) : std::nullopt, {}});
      f = files.end() - 1;
    }
    f->after = e.kind == Kind::Create ? std::optional(e.bytes) : std::nullopt;
  }
  return files;
}

}  // namespace korvax
