#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "marriage/marriage_state.h"
#include "session/session.h"

namespace korvax {

// MARRAGE.DAT (Violet) and MARBARD.DAT (Seth Able) each name, as their first
// number, the record of the player married to that character. They are the
// only record of those marriages.

// Reads record n into the slot and sets SameSexFlag; kNobody reads nothing.
void ReadSlot(Session& s, MarriageState& m, SpouseNumber recordNumber, Slot slot);
void ReadSlot(Session& s, MarriageState& m, RecordNumber recordNumber, Slot slot);
void WriteSlot(Session& s, MarriageState& m, RecordNumber recordNumber, Slot slot);

// The record named by a valid file, else none; an invalid file is reported
// on the console, deleted (or left in place when the store refuses the
// deletion or the host cannot make it), and followed by a pause.
NpcSpouse CheckVioletFile(Session& s, MarriageState& m);
// As CheckVioletFile for MARBARD.DAT; also settles a current player married
// to both characters, deleting the files the operator chooses.
NpcSpouse CheckBardFile(Session& s, MarriageState& m);
bool AnyNpcMarriageFile(Session& s, MarriageState& m);

// Runs the checks as a step of their own, outside any command: a file they
// delete is then a logged change of its own, under the current player, in
// the words of what went ("deleted MARRAGE.DAT, which names no player (10)",
// "divorced from Seth Able"). Run within a command's change, the checks are
// part of that change, as everything the command writes is.
void RunChecksAsAStep(Session& s, MarriageState& m, const std::function<void()>& checks);
// The checks of start-up, once record 0 is loaded: CheckVioletFile, then
// CheckBardFile, as a step of their own; what they find is not kept.
void CheckNpcMarriageFiles(Session& s);

// CheckVioletFile or CheckBardFile, for the character.
NpcSpouse CheckFileOf(Session& s, MarriageState& m, const Character& npc);

}  // namespace korvax
