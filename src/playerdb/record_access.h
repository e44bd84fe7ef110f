#pragma once

#include <cstdint>

#include "session/session.h"

namespace korvax {

// Whole-record moves between PLAYER.DAT and the session's buffers. Each one
// takes the lock, opens the file, moves one record, drops the lock and
// closes: no file stays open and no lock is held between two operations.

// Record CurrentIndex into CurrentPlayer; sets PlayerPath and LoadedRecordCount.
void LoadCurrentPlayer(Session& s);
// Record n into OtherPlayer.
void LoadOtherPlayer(Session& s, std::int16_t n);
// CurrentPlayer back to record CurrentIndex.
void SaveCurrentPlayer(Session& s);
// Number of records, or 1 when PLAYER.DAT does not exist; a test for it
// that fails otherwise is a DosError, never a file of one record.
std::int16_t PlayerCount(Session& s);
// PlayerCount read as the unsigned count it is.
std::uint16_t RecordsInFile(Session& s);
// The records the program serves: record numbers are 8 bits wide, so those
// from 255 on cannot be reached however long the file is.
std::uint16_t EditableRecords(Session& s);

// Record n into a buffer / a buffer to record n, under the lock of PlayerPath.
// A read takes any number a record field may hold, as a MarriedTo of a long
// file may name a record past those the program serves; the program writes
// only the records it serves.
void ReadPlayerRecord(Session& s, std::int32_t n, PlayerRecord& into);
void WritePlayerRecord(Session& s, RecordNumber n, const PlayerRecord& from);

// The path the record operations use: GamePath + "PLAYER.DAT", where a
// GamePath of exactly one blank means the current directory.
std::string PlayerFilePath(const Session& s);
// GamePath + name, with the same meaning of a one-blank GamePath.
std::string GameFilePath(const Session& s, std::string_view name);

// The most records the program serves: record numbers are 8 bits wide.
inline constexpr int kMaxRecords = 255;

}  // namespace korvax
