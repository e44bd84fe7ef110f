#pragma once

#include <cstdint>
#include <optional>

#include "dosfs/file_stamp.h"
#include "session/player_record.h"
#include "session/session.h"

namespace korvax {

// Whole-record moves between PLAYER.DAT and the session's buffers. Each one
// takes the lock, opens the file, moves one record, drops the lock and
// closes: no file stays open and no lock is held between two operations.

// What the door keeps of the current record between its accesses: the
// record as it was last read from or written to disk (its base), and
// PLAYER.DAT's stamp when the screen last looked at it. The game writes
// PLAYER.DAT while we edit it; a save writes only the fields the command
// assigned in CurrentPlayer (and any in which it differs from its base), so
// what the game changed meanwhile in the others stays.
struct PlayerFileState {
  PlayerRecord base;
  std::optional<FileStamp> seen;
  // The saves of CurrentPlayer that took in what the game had written
  // meanwhile, which the screen did not show yet.
  std::uint64_t savesBringingIn = 0;
};

// Record CurrentIndex into CurrentPlayer and its base; sets LoadedRecordCount.
void LoadCurrentPlayer(Session& s);
// Record n.
PlayerRecord LoadOtherPlayer(const Session& s, std::int16_t n);
// CurrentPlayer back to record CurrentIndex, as WritePlayerRecord merges it;
// counts the save in SavesBringingInChanges when the merge took in another
// program's changes.
void SaveCurrentPlayer(Session& s);
// How many saves of CurrentPlayer so far brought in changes of another
// program: a command that made one leaves the screen to be drawn anew.
std::uint64_t SavesBringingInChanges(const Session& s);

// The record CurrentPlayer was last read or written as; CurrentPlayer put
// back to it, undoing what a command set and did not write.
const PlayerRecord& CurrentPlayerBase(const Session& s);
void RevertCurrentPlayer(Session& s);

// Reads record CurrentIndex under the lock so a command computes from the
// record as it is now: when another program has changed it since its base
// was read, CurrentPlayer takes it, with any unsaved change of its own laid
// onto it, and the base becomes the record read. True when CurrentPlayer
// changed.
bool RefreshCurrentPlayer(Session& s);
// Between keys: looks, without a lock, at PLAYER.DAT's size and time of last
// change, and only when those have moved since the last look re-reads the
// current record as RefreshCurrentPlayer does (a record the file no longer
// holds is left to the next command to report). True when the screen has
// something new to show: the record, or the number of records.
bool FollowPlayerFile(Session& s);
// How to wait for the next key while following PLAYER.DAT: where the host
// reports the game directory's changes, until a report comes, with no time
// limit; elsewhere (a network share, no inotify), for 2 seconds at a time.
KeyWait FollowWait();
// Takes in what the host has reported of the game directory since the last
// time; true when anything was. Comes before FollowPlayerFile's look, so
// that a change reported after it wakes the next wait.
bool TakeGameDirectoryReports();
// Number of records, or 1 when PLAYER.DAT does not exist; a test for it
// that fails otherwise is a DosError, never a file of one record.
std::int16_t PlayerCount(const Session& s);
// PlayerCount read as the unsigned count it is.
std::uint16_t RecordsInFile(const Session& s);
// The records the program serves: record numbers are 8 bits wide, so those
// from 255 on cannot be reached however long the file is.
std::uint16_t EditableRecords(const Session& s);

// Record n into a buffer / a buffer to record n, under the lock of PLAYER.DAT.
// A read takes any number a record field may hold, as a MarriedTo of a long
// file may name a record past those the program serves; the program writes
// only the records it serves.
void ReadPlayerRecord(const Session& s, std::int32_t n, PlayerRecord& into);
// Record n of the record file at path, or none when the file has no such
// record, in one access under its lock.
std::optional<PlayerRecord> ReadRecordIfPresent(const std::string& path, std::uint32_t n);
// The write is a merge, all under one lock: the record is read as it is on
// disk now, every field the buffer's command assigned, and every one in
// which buffer differs from base (the record as the buffer was read), is
// laid onto it whole, and the result is written. So the fields this program
// set win, even where they hold what was read, and every other field keeps
// what the game wrote meanwhile. Buffer and base both become the record
// written, with nothing assigned. True when that holds changes of another
// program the buffer did not have.
bool WritePlayerRecord(Session& s, RecordNumber n, PlayerRecord& buffer, PlayerRecord& base);

// Takes a record back, for a rollback or an undo: under the lock, every
// field (and byte between the fields) that still holds what `written` holds
// gets its value from `before`, and the record is written, through the
// journal within a change, when that changed anything. What the game wrote
// since stays. The record as it was found; none when the file holds it no
// longer.
std::optional<PlayerRecord> TakeRecordBack(Session& s, std::string_view path, std::uint32_t record,
                                           const PlayerRecord& written, const PlayerRecord& before);

// The run's game directory, once it is known: the session's paths are
// built from it, and the directory is watched from then on (lock_file.h).
void UseGameDirectory(Session& s, std::string directory);

}  // namespace korvax
