#pragma once

#include <cstdint>

#include "session/session.h"

namespace korvax {

// MARRAGE.DAT (Violet) and MARBARD.DAT (Seth Able) each name, as their first
// number, the record of the player married to that character. They are the
// only record of those marriages.

// Reads record n into SpouseSlot[slot] and sets SameSexFlag; -1 reads nothing.
void ReadSlot(Session& s, std::int16_t recordNumber, int slot);
void WriteSlot(Session& s, std::int16_t recordNumber, int slot);

// The record named by a valid file, else -1; an invalid file is reported on
// the console, deleted, and followed by a pause.
std::int16_t CheckVioletFile(Session& s);
// As CheckVioletFile for MARBARD.DAT; also settles a current player married
// to both characters, deleting the files the operator chooses.
std::int16_t CheckBardFile(Session& s);
bool AnyNpcMarriageFile(Session& s);

}  // namespace korvax
