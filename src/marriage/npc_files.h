#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/session.h"

namespace korvax {

// MARRAGE.DAT (Violet) and MARBARD.DAT (Seth Able) each name, as their first
// number, the record of the player married to that character. They are the
// only record of those marriages.

// Enough of the file to hold its first word after any leading blank lines.
inline constexpr std::size_t kNpcFileHead = 512;

// The first word of an NPC marriage file: what it says, and its number when
// it is one, kept in 8 bits as the game does (-1 reads as 255). No word at
// all reads as 0, as the game's own reader has it.
struct NpcFileWord {
  std::string text;
  std::optional<RecordNumber> value;
};
NpcFileWord ParseNpcFileWord(const std::string& head);

// Reads record n into the slot and sets SameSexFlag; kNobody reads nothing.
void ReadSlot(Session& s, SpouseNumber recordNumber, Slot slot);
void WriteSlot(Session& s, RecordNumber recordNumber, Slot slot);

// The record named by a valid file, else none; an invalid file is reported
// on the console, deleted, and followed by a pause.
NpcSpouse CheckVioletFile(Session& s);
// As CheckVioletFile for MARBARD.DAT; also settles a current player married
// to both characters, deleting the files the operator chooses.
NpcSpouse CheckBardFile(Session& s);
bool AnyNpcMarriageFile(Session& s);

}  // namespace korvax
