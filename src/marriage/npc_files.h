#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/session.h"

namespace korvax {

// MARRAGE.DAT (Violet) and MARBARD.DAT (Seth Able) each name, as their first
// number, the record of the player married to that character. They are the
// only record of those marriages.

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

// CheckVioletFile or CheckBardFile, for the character.
NpcSpouse CheckFileOf(Session& s, const Character& npc);
// VioletSpouse or BardSpouse.
NpcSpouse& SpouseOf(Session& s, const Character& npc);

}  // namespace korvax
