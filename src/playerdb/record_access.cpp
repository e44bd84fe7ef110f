#include "playerdb/record_access.h"

#include <algorithm>
#include <optional>

#include "dosfs/directory_watch.h"
#include "dosfs/dos_files.h"
#include "dosfs/record_file.h"
#include "playerdb/change_journal.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

// Each access drops the lock before it closes the file: the data is in the
// file once the write has returned, and the game waits on the lock, not on
// our close. An access during which another program turned out to hold the
// lock as well (lock_file.h) is made again, so no torn record is ever taken
// and no write of ours is left written over.
PlayerRecord::Bytes ReadRecordAt(const std::string& path, std::uint32_t n, std::uint8_t* recordCount) {
  for (;;) {
    LockGuard lock(path);
    RecordFile file(lock.File(), kPlayerRecordSize);
    // The marriage checks compare record numbers against this count. Kept in
    // 8 bits by wrapping, a file of 256 records would count as none and every
    // NPC marriage file would be taken for invalid and deleted; the count
    // stops at the 255 records the program serves instead.
    if (recordCount != nullptr) {
      *recordCount = static_cast<std::uint8_t>(std::min<std::uint32_t>(file.RecordCount(), kMaxRecords));
    }
    PlayerRecord::Bytes bytes;
    file.Read(n, bytes);
    const bool alone = lock.Release();
    file.Close();
    if (alone) return bytes;
  }
}

// Within a change, the record as it is on disk (none for a record added)
// and the bytes about to replace it go to the journal first, both read under
// the same lock as the write.
void JournalRecord(Session& s, const std::string& path, std::uint32_t n,
                   const std::optional<PlayerRecord::Bytes>& before, const PlayerRecord::Bytes& after) {
  if (!ChangeActive(s)) return;
  JournalRecordWrite(s, path, n, before ? std::optional<std::span<const std::uint8_t>>(*before) : std::nullopt, after);
}

// When another program has changed the record since base was read, the
// buffer takes the record with its own unsaved changes and assignments laid
// onto it, and base becomes the record. True when the buffer changed.
bool TakeFromDisk(const PlayerRecord& onDisk, PlayerRecord& buffer, PlayerRecord& base) {
  if (onDisk == base) return false;
  const PlayerRecord before = buffer;
  buffer = MergeChanges(onDisk, base, buffer);
  base = onDisk;
  return buffer != before;
}

const PlayerFileState kNothingKept;

PlayerFileState& Kept(Session& s) {
  if (!s.PlayerFileKept) s.PlayerFileKept = std::make_shared<PlayerFileState>();
  return *s.PlayerFileKept;
}

const PlayerFileState& Kept(const Session& s) { return s.PlayerFileKept ? *s.PlayerFileKept : kNothingKept; }

}  // namespace

std::optional<PlayerRecord> ReadRecordIfPresent(const std::string& path, std::uint32_t n) {
  for (;;) {
    LockGuard lock(path);
    RecordFile file(lock.File(), kPlayerRecordSize);
    std::optional<PlayerRecord> record;
    if (n < file.RecordCount()) {
      record.emplace();
      file.Read(n, record->Raw());
    }
    const bool alone = lock.Release();
    file.Close();
    if (alone) return record;
  }
}


void UseGameDirectory(Session& s, std::string directory) {
  s.Paths = GamePaths(std::move(directory));
  WatchDirectoryOf(s.Paths.Player());
}

void LoadCurrentPlayer(Session& s) {
  s.CurrentPlayer = PlayerRecord(ReadRecordAt(s.Paths.Player(), s.CurrentIndex.Value(), &s.LoadedRecordCount));
  Kept(s).base = s.CurrentPlayer;
}

PlayerRecord LoadOtherPlayer(const Session& s, std::int16_t n) {
  PlayerRecord other;
  ReadPlayerRecord(s, n, other);
  return other;
}

void SaveCurrentPlayer(Session& s) {
  PlayerFileState& kept = Kept(s);
  if (WritePlayerRecord(s, s.CurrentIndex, s.CurrentPlayer, kept.base)) ++kept.savesBringingIn;
}

bool RefreshCurrentPlayer(Session& s) {
  return TakeFromDisk(PlayerRecord(ReadRecordAt(s.Paths.Player(), s.CurrentIndex.Value(), nullptr)), s.CurrentPlayer,
                      Kept(s).base);
}

const PlayerRecord& CurrentPlayerBase(const Session& s) { return Kept(s).base; }

void RevertCurrentPlayer(Session& s) { s.CurrentPlayer = Kept(s).base; }

std::uint64_t SavesBringingInChanges(const Session& s) { return Kept(s).savesBringingIn; }

bool FollowPlayerFile(Session& s) {
  PlayerFileState& kept = Kept(s);
  const std::optional<FileStamp> stamp = DosFileStamp(s.Paths.Player());
  if (!stamp || stamp == kept.seen) return false;
  const bool resized = kept.seen && kept.seen->size != stamp->size;
  kept.seen = stamp;
  std::optional<PlayerRecord> onDisk = ReadRecordIfPresent(s.Paths.Player(), s.CurrentIndex.Value());
  // A file cut short by someone else no longer holds our record; the next
  // command's own read reports that, not a glance between keys.
  if (!onDisk) return resized;
  return TakeFromDisk(*onDisk, s.CurrentPlayer, kept.base) || resized;
}

namespace {

// Without reports from the host, how often the screen looks at PLAYER.DAT.
constexpr int kLookEveryMilliseconds = 2000;

}  // namespace

KeyWait FollowWait() {
  const int reports = WatchDescriptor();
  if (reports >= 0) return {reports, std::nullopt};
  return {-1, kLookEveryMilliseconds};
}

bool TakeGameDirectoryReports() {
  const std::uint64_t before = ReportsTaken();
  SyncWatch();
  return ReportsTaken() != before;
}

std::int16_t PlayerCount(const Session& s) {
  if (!FileExists(s.Paths.Player())) return 1;
  for (;;) {
    LockGuard lock(s.Paths.Player());
    RecordFile file(lock.File(), kPlayerRecordSize);
    auto count = static_cast<std::int16_t>(file.RecordCount() & 0xFFFF);
    const bool alone = lock.Release();
    file.Close();
    if (alone) return count;
  }
}

std::uint16_t RecordsInFile(const Session& s) { return static_cast<std::uint16_t>(PlayerCount(s)); }

std::uint16_t EditableRecords(const Session& s) {
  return std::min<std::uint16_t>(RecordsInFile(s), static_cast<std::uint16_t>(kMaxRecords));
}

void ReadPlayerRecord(const Session& s, std::int32_t n, PlayerRecord& into) {
  // A negative number wraps to one far past the end: a read past the end.
  into = PlayerRecord(ReadRecordAt(s.Paths.Player(), static_cast<std::uint32_t>(n), nullptr));
}

// Made again from the start, with a fresh read and merge, when the lock
// turns out to be another program's too: before the write, nothing is
// written; after it, the other program may have written back a record it
// read before ours, and the merge lays our fields onto that again.
bool WritePlayerRecord(Session& s, RecordNumber record, PlayerRecord& buffer, PlayerRecord& base) {
  const std::uint32_t n = record.Value();
  PrepareChangeWrite(s);
  PlayerRecord merged = buffer;
  for (bool alone = false; !alone;) {
    LockGuard lock(s.Paths.Player());
    RecordFile file(lock.File(), kPlayerRecordSize);
    merged = buffer;
    // The record just past the end is a new one: nothing on disk to keep.
    // The one read serves the merge, the journal's before-image and the
    // write's way back, all under this lock.
    std::optional<PlayerRecord::Bytes> onDisk;
    if (n < file.RecordCount()) {
      file.Read(n, onDisk.emplace());
      merged = MergeChanges(PlayerRecord(*onDisk), base, buffer);
    }
    // The record as it will be written is final here: within a change it
    // goes to the journal, under the same lock, before any byte reaches the disk.
    JournalRecord(s, s.Paths.Player(), n, onDisk, merged.Raw());
    const LastLook ours = [&] { return lock.StillHeld(); };
    if (!(onDisk ? file.Write(n, merged.Raw(), *onDisk, ours) : file.Write(n, merged.Raw(), ours))) continue;
    alone = lock.Release();
    file.Close();
  }
  const bool broughtIn = merged != buffer;
  merged.ForgetAssignments();
  buffer = merged;
  base = merged;
  return broughtIn;
}

std::optional<PlayerRecord> TakeRecordBack(Session& s, std::string_view path, std::uint32_t record,
                                           const PlayerRecord& written, const PlayerRecord& before) {
  if (!FileExists(path)) return std::nullopt;
  PrepareChangeWrite(s);
  std::optional<PlayerRecord> found;
  for (bool alone = false; !alone;) {
    found.reset();
    LockGuard lock(path);
    RecordFile file(path, kPlayerRecordSize);
    if (record < file.RecordCount()) {
      found.emplace();
      file.Read(record, found->Raw());
      const PlayerRecord restored = RestoreUnchanged(*found, written, before);
      if (restored != *found) {
        JournalRecordWrite(s, path, record, std::span<const std::uint8_t>(found->Raw()), restored.Raw());
        if (!file.Write(record, restored.Raw(), [&] { return lock.StillHeld(); })) continue;
      }
    }
    alone = lock.Release();
    file.Close();
  }
  return found;
}

}  // namespace korvax
