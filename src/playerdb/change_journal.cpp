#include "playerdb/change_journal.h"

#include <chrono>
#include <exception>

#include "platform/dos_files.h"
#include "platform/host_paths.h"
#include "playerdb/change_images.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "session/player_record.h"

namespace korvax {
namespace {

struct ActiveChange {
  // Every write so far, whether or not the journal is on the disk yet.
  JournalChange change;
  bool everyWrite = true;
  bool journalWritten = false;
  std::string words;
  bool fieldsFollow = true;
};

std::optional<ActiveChange>& Active() {
  static std::optional<ActiveChange> active;
  return active;
}

// Milliseconds since 1970 and a count, unique within one directory.
std::string NewChangeId() {
  static unsigned count = 0;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return std::to_string(ms.count()) + "-" + std::to_string(++count);
}

// The journal on the disk from now on: the entries kept so far go there at
// once, with the header, and every later one before its write.
void WriteJournal(ActiveChange& active) {
  active.everyWrite = true;
  if (active.journalWritten || active.change.entries.empty()) return;
  DosPutWholeFile(JournalFile(), FormatChange(active.change), true);
  DosSync(JournalFile());
  active.journalWritten = true;
}

bool SameTarget(const JournalEntry& a, const JournalEntry& b) {
  return a.kind == JournalEntry::Kind::Record && b.kind == JournalEntry::Kind::Record && a.path == b.path &&
         a.record == b.record;
}

// Entry before write: kept, and journalled on the disk when the change asks
// for that or has gone beyond the one record it wrote first.
void Journal(const JournalEntry& entry) {
  auto& active = Active();
  if (!active) return;
  const bool written = active->journalWritten;
  const bool beyond = !active->change.entries.empty() && !SameTarget(active->change.entries.front(), entry);
  active->change.entries.push_back(entry);
  if (!active->everyWrite && entry.kind == JournalEntry::Kind::Record && !beyond) return;
  if (!written) return WriteJournal(*active);
  DosAppend(JournalFile(), FormatJournalEntry(entry));
  DosSync(JournalFile());
}

std::string AsText(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void RollBackRecord(const JournalEntry& e) {
  if (!e.before || e.before->size() != kPlayerRecordSize || e.bytes.size() != kPlayerRecordSize) return;
  TakeRecordBack(e.path, e.record, RecordImage(e.bytes), RecordImage(*e.before));
}

void RollBackAppend(const JournalEntry& e) {
  if (!DosFileExists(e.path)) return;
  LockGuard lock(e.path);
  const std::uint64_t before = e.length.value_or(0);
  const std::string content = DosReadFile(e.path);
  // A file the append created may have stayed empty when the write failed.
  const bool createdEmpty = !e.length && content.empty();
  if (createdEmpty || (content.size() == before + e.bytes.size() && content.ends_with(e.bytes))) {
    if (e.length) {
      DosTruncate(e.path, before);
    } else {
      HostDelete(HostPath(e.path));
    }
  }
  lock.Release();
}

// Empty, the file is one whose write failed after it was created.
void RollBackCreate(const JournalEntry& e) {
  if (!DosFileExists(e.path)) return;
  const std::string content = DosReadFile(e.path);
  if (content.empty() || content == e.bytes) HostDelete(HostPath(e.path));
}

void RollBackDelete(const JournalEntry& e) {
  if (DosFileExists(e.path)) return;
  LockGuard lock(e.path);
  DosPutWholeFile(e.path, e.bytes, false);
  lock.Release();
}

}  // namespace

std::string& JournalFile() {
  static std::string path = "Korvax.JNL";
  return path;
}

ChangeScope::ChangeScope(std::string description, Journal journal) : outer_(!Active()) {
  const bool everyWrite = journal == Journal::EveryWrite;
  if (outer_) {
    Active().emplace();
    Active()->change = {NewChangeId(), std::move(description), {}};
    Active()->everyWrite = everyWrite;
    return;
  }
  ActiveChange& active = *Active();
  if (active.change.description.empty()) active.change.description = std::move(description);
  if (everyWrite) WriteJournal(active);
}

ChangeScope::~ChangeScope() {
  if (outer_) Active().reset();
}

void ChangeScope::Commit() {
  if (!outer_ || !Active()) return;
  const bool written = Active()->journalWritten;
  Active().reset();
  if (written) HostDelete(HostPath(JournalFile()));
}

const JournalChange& ChangeScope::Writes() const { return Active()->change; }

const std::string& ChangeScope::Words() const { return Active()->words; }

bool ChangeScope::FieldsFollowWords() const { return Active()->fieldsFollow; }

void NameChange(std::string words, bool fieldsFollow) {
  if (!Active()) return;
  Active()->words = std::move(words);
  Active()->fieldsFollow = fieldsFollow;
}

bool ChangeActive() { return Active().has_value(); }

void JournalRecordWrite(std::string_view path, std::uint32_t record,
                        std::optional<std::span<const std::uint8_t>> before, std::span<const std::uint8_t> after) {
  JournalEntry e{JournalEntry::Kind::Record, std::string(path), record, std::nullopt, std::nullopt, AsText(after)};
  if (before) e.before = AsText(*before);
  Journal(e);
}

void JournalAppend(std::string_view path, std::string_view bytes) {
  if (!ChangeActive()) return;
  JournalEntry e{JournalEntry::Kind::Append, std::string(path), 0, std::nullopt, std::nullopt, std::string(bytes)};
  if (DosFileExists(path)) e.length = DosFileSize(path);
  Journal(e);
}

void JournalCreate(std::string_view path, std::string_view content) {
  Journal({JournalEntry::Kind::Create, std::string(path), 0, std::nullopt, std::nullopt, std::string(content)});
}

void JournalDelete(std::string_view path) {
  if (!ChangeActive()) return;
  Journal({JournalEntry::Kind::Delete, std::string(path), 0, std::nullopt, std::nullopt, DosReadFile(path)});
}

std::optional<JournalChange> UnfinishedChange() {
  if (!DosFileExists(JournalFile())) return std::nullopt;
  auto changes = ParseJournal(DosReadFile(JournalFile()));
  if (changes.empty() || changes.front().entries.empty()) {
    DiscardJournal();
    return std::nullopt;
  }
  return changes.front();
}

void RollBackChange(const JournalChange& change) {
  for (auto e = change.entries.rbegin(); e != change.entries.rend(); ++e) {
    switch (e->kind) {
      case JournalEntry::Kind::Record: RollBackRecord(*e); break;
      case JournalEntry::Kind::Append: RollBackAppend(*e); break;
      case JournalEntry::Kind::Create: RollBackCreate(*e); break;
      case JournalEntry::Kind::Delete: RollBackDelete(*e); break;
    }
  }
}

void DiscardJournal() { HostDelete(HostPath(JournalFile())); }

}  // namespace korvax
