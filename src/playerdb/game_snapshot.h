#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/characters.h"
#include "session/player_record.h"
#include "session/session.h"

namespace korvax {

// What the reporting commands read, and how they read it: PLAYER.DAT whole
// in one locked read and each NPC marriage file whole under its lock,
// opened for reading only. Nothing is repaired or deleted on the way, unlike
// the screen's checks of the same files.

// An NPC marriage file as found: absent, or its first word, and whether
// that names a record of PLAYER.DAT as the game counts them.
struct NpcFileState {
  const Character& character;
  bool present = false;
  NpcFileWord word;
  bool valid = false;
  // The player the file marries to its character, when it is valid.
  std::optional<RecordNumber> Spouse() const { return valid ? word.value : std::nullopt; }
  // Whether that is the player of this index of the snapshot.
  bool Marries(std::size_t record) const { return Spouse() && Spouse()->Value() == record; }
};

struct GameSnapshot {
  std::vector<PlayerRecord> records;
  std::uint64_t playerFileBytes = 0;
  NpcFileState violet{kViolet, false, {}, false};
  NpcFileState bard{kSethAble, false, {}, false};
  // The 8-bit record count the NPC files are judged by.
  std::uint8_t CountedRecords() const;
};

// The session's paths must be set. Changes no file.
GameSnapshot ReadGameSnapshot(const Session& s);

}  // namespace korvax
