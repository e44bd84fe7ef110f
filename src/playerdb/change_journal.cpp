#include "playerdb/change_journal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

#include "platform/dos_files.h"
#include "playerdb/lock_file.h"
#include "session/player_record.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

struct ActiveChange {
  JournalChange header;
  bool journalWritten = false;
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

// Entry before write: the first entry creates the journal with its header.
void Journal(const JournalEntry& entry) {
  auto& active = Active();
  if (!active) return;
  const std::string line = FormatJournalEntry(entry);
  if (active->journalWritten) {
    DosAppend(JournalFile(), line);
  } else {
    DosPutWholeFile(JournalFile(), FormatChangeHeader(active->header) + line, true);
    active->journalWritten = true;
  }
  DosSync(JournalFile());
}

std::string AsText(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void RollBackRecord(const JournalEntry& e) {
  if (!e.before || e.before->size() != kPlayerRecordSize || e.bytes.size() != kPlayerRecordSize) return;
  if (!DosFileExists(e.path)) return;
  LockGuard lock(e.path);
  RecordFile file(e.path, kPlayerRecordSize);
  if (e.record < file.RecordCount()) {
    PlayerRecord::Bytes disk;
    file.Read(e.record, disk);
    PlayerRecord::Bytes written;
    PlayerRecord::Bytes before;
    std::copy_n(e.bytes.begin(), kPlayerRecordSize, written.begin());
    std::copy_n(e.before->begin(), kPlayerRecordSize, before.begin());
    const PlayerRecord restored =
        RestoreUnchanged(PlayerRecord(disk), PlayerRecord(written), PlayerRecord(before));
    if (restored != PlayerRecord(disk)) file.Write(e.record, restored.Raw());
  }
  lock.Release();
  file.Close();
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

ChangeScope::ChangeScope(std::string description) : outer_(!Active()) {
  if (outer_) Active() = ActiveChange{{NewChangeId(), std::move(description), {}}};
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
