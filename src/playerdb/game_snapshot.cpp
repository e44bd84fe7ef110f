/*
 * Reads the player file and the two NPC marriage files into a GameSnapshot. ReadGameSnapshot takes
 * the player file's size from a directory listing, reads up to that much in one go and cuts it
 * into records. The number of records then decides whether the record number in an NPC file is
 * valid.
 */
#include "playerdb/game_snapshot.h"

#include <algorithm>

#include "playerdb/game_files.h"
#include "session/record_number.h"
#include "session/text.h"

namespace korvax {
namespace {

// Record numbers of MarriedTo stop at 32767; no record past those is read.
constexpr std::uint64_t kMostRecordsRead = 32768;

std::uint64_t ListedSize(std::string_view dosPath) {
  const std::string wanted = FileNameOf(dosPath);
  const DirectoryListing listing = ListDirectory(DirectoryOf(dosPath));
  const DirectoryEntry* found = nullptr;
  // An entry spelled exactly as wanted wins at once; the first that matches apart from case is the
  // fallback. With no entry the size is 0, and the caller reads no records.
  for (const DirectoryEntry& e : listing.entries) {
    if (e.name == wanted) return e.size;
    if (!found && UpperCase(e.name) == UpperCase(wanted)) found = &e;
  }
  return found ? found->size : 0;
}

void ReadNpcFile(const std::string& path, NpcFileState& state, std::uint8_t counted) {
  state.present = FileExists(path);
  if (!state.present) return;
  state.word = ParseNpcFileWord(ReadWholeFile(path));
  // Record numbers count from 0, so with 3 records 2 is valid and 3 is not.
  state.valid = state.word.value && state.word.value->Value() < counted;
}

}  // namespace

std::uint8_t GameSnapshot::CountedRecords() const {
  return static_cast<std::uint8_t>(std::min<std::size_t>(records.size(), kMaxRecords));
}

GameSnapshot ReadGameSnapshot(const Session& s) {
  GameSnapshot g;
  std::uint64_t size = ListedSize(s.Paths.Player());
  std::uint64_t wanted = std::min(size, kMostRecordsRead * kPlayerRecordSize);
  const std::string bytes = ReadFileHead(s.Paths.Player(), static_cast<std::size_t>(wanted));
  g.playerFileBytes = std::max<std::uint64_t>(size, bytes.size());
  // A tail shorter than a record is dropped: 500 bytes at 236 a record give records at 0 and 236,
  // and the last 28 bytes are ignored.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    PlayerRecord::Bytes raw;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kPlayerRecordSize, raw.begin());
    g.records.emplace_back(raw);
  }
  // Must follow the loop above, because CountedRecords takes its bound from the records already
  // read.
  ReadNpcFile(s.Paths.Of(kViolet), g.violet, g.CountedRecords());
  ReadNpcFile(s.Paths.Of(kSethAble), g.bard, g.CountedRecords());
  return g;
}


}  // namespace korvax
