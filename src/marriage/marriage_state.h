#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/characters.h"
#include "session/player_record.h"
#include "session/record_number.h"

namespace korvax {

// What one step of checks has read of the game files, so that each NPC
// marriage file and each spouse record is read once however often its
// checks look at them; kept for that step only.
struct DrawingReads {
  std::map<std::string, bool> exists;       // by path
  std::map<std::string, std::string> files;  // whole contents, by path
  std::map<std::int32_t, PlayerRecord> records;
};

// The working state of the marriage code, owned by whoever runs it: the
// Married To command for its run, and the checks of the NPC marriage files
// that the screen runs before it draws the Married To item and that
// start-up runs, each for theirs. The code reads and writes records other
// than CurrentPlayer through its eight spouse slots.
struct MarriageState {
  // Slots 1 to 8; index 0 is unused so the numbers read as in the marriage rules.
  std::array<PlayerRecord, 9> SpouseSlot{};
  PlayerRecord& InSlot(Slot slot) { return SpouseSlot[static_cast<std::size_t>(slot)]; }
  const PlayerRecord& InSlot(Slot slot) const { return SpouseSlot[static_cast<std::size_t>(slot)]; }

  // Each slot's record as last read from or written to disk: a slot's write
  // lays only the changes made in the slot onto the record as it is then, so
  // what the game wrote meanwhile to the other fields stays.
  std::array<PlayerRecord, 9> SpouseSlotBase{};
  PlayerRecord& BaseOfSlot(Slot slot) { return SpouseSlotBase[static_cast<std::size_t>(slot)]; }

  // Whether the record last read into a slot has the current player's sex.
  bool SameSexFlag = false;

  // The players married to Violet and to Seth Able, as the last check of
  // their files found them.
  NpcSpouse VioletSpouse;
  NpcSpouse BardSpouse;
  NpcSpouse& SpouseOf(const Character& c) { return c.kind == NpcKind::Violet ? VioletSpouse : BardSpouse; }

  // Set while the screen's step of checks runs (before it draws the
  // Married To item), so that step reads each file once.
  std::optional<DrawingReads> Drawing;

  // Whether the checks run as a change of their own (RunChecksAsAStep), and
  // what they deleted there as naming no player, in the log's words.
  bool ownChange = false;
  std::vector<std::string> invalidFilesDeleted;
};

}  // namespace korvax
