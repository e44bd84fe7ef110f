#include "marriage/change_codes.h"

#include <string>

#include "playerdb/game_files.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/confirmations.h"
#include "marriage/npc_files.h"
#include "marriage/operations.h"

namespace korvax {
namespace {

// Each operation writes its records and files at once, so a change the
// operator stops part-way (a later question answered No) keeps the steps
// already made; the confirmations come before the first of them.

using Request = MarriageRequest;

std::uint8_t Rec(std::int16_t n) { return static_cast<std::uint8_t>(n); }
std::string Nick(const PlayerRecord& r) { return r.Text(field::Nickname); }
std::string SlotNick(Session& s, int slot) { return Nick(s.SpouseSlot[static_cast<std::size_t>(slot)]); }
std::string CurrentNick(Session& s) { return Nick(s.CurrentPlayer); }
std::int16_t SlotSpouse(Session& s, int slot) {
  return static_cast<std::int16_t>(s.SpouseSlot[static_cast<std::size_t>(slot)].Get(field::MarriedTo));
}

bool Confirm(Session& s, ChangeCode code) {
  return ExplainMarriageChange(s, code) == 1 && SummarizeMarriageChange(s, code) == 1;
}

// Asked right after the ReadSlot whose SameSexFlag it consults.
bool SameSexRefused(Session& s, ChangeCode code) {
  if (!s.SameSexFlag || SameSexWarning(s, code)) return false;
  ShowMessage(s, " Marriage Info: ", "Same-Sex Marriage request Cancelled by user.");
  return true;
}

void Debug(Session& s, std::string_view title, std::string_view text, ChangeCode code) {
  if (s.DebugMode) ShowMessage(s, title, std::string(text) + NumberText(code));
}

// The divorce deletes the character's file already; this finds it only when
// that deletion failed.
void Cleanup(Session& s, const Character& npc) {
  const std::string path = s.*npc.path;
  if (!FileExists(path)) return;
  if (s.DebugMode) {
    ShowMessage(s, "NPC Divorce Cleanup: ", " Manually deleted " + std::string(npc.fileName) + " file.");
  }
  DeleteFileIfPresent(path);
}

// Only when the marriage took place: the same-sex question inside
// MarryPlayers may have stopped it.
void Close(Session& s, const Request& q, std::string_view title, int slot) {
  if (s.CurrentPlayer.Get(field::MarriedTo) != q.r) return;
  ShowMessage(s, title, CurrentNick(s) + " is now married to " + SlotNick(s, slot) + "!");
}

// False when the operator kept the present marriage.
bool DivorceFirst(Session& s, const Request& q) {
  ConfirmPlayerDivorce(s, Rec(q.p), Rec(q.e));
  return s.CurrentPlayer.Get(field::MarriedTo) != q.e;
}

void DivorceCurrentFromNpc(Session& s, const Character& npc) {
  DivorceFromNpc(s, s.CurrentIndex, Divorcee::Current, npc.kind);
  s.*npc.spouse = -1;
}

// Codes 1, 2, 5, 6: between players only.
void MarryUnmarried(Session& s, const Request& q) {
  MarryPlayers(s, Rec(q.p), Rec(q.r), 1);
  Close(s, q, " Marriage Info: ", 1);
}

void MarryMarriedPlayer(Session& s, const Request& q) {
  ReadSlot(s, q.r, 2);
  if (SameSexRefused(s, 2)) return;
  const std::int16_t z = SlotSpouse(s, 2);
  ReadSlot(s, z, 3);
  if (!Confirm(s, 2)) return;
  ApplyDivorce(s, Rec(q.r), Rec(z), 2, NpcKind::None);
  MarryPlayers(s, Rec(q.p), Rec(q.r), 2);
  Close(s, q, " Marriage Info: ", 2);
}

void LeaveSpouseForUnmarried(Session& s, const Request& q) {
  ReadSlot(s, q.r, 3);
  if (SameSexRefused(s, 5) || !Confirm(s, 5)) return;
  ApplyDivorce(s, Rec(q.p), Rec(q.e), 5, NpcKind::None);
  MarryPlayers(s, Rec(q.p), Rec(q.r), 5);
  Close(s, q, " Marriage Info: ", 3);
}

void SwapSpouses(Session& s, const Request& q) {
  ReadSlot(s, q.r, 3);
  if (SameSexRefused(s, 6)) return;
  const std::int16_t z = SlotSpouse(s, 3);
  ReadSlot(s, z, 4);
  if (!Confirm(s, 6)) return;
  ApplyDivorce(s, Rec(q.r), Rec(z), 6, NpcKind::None);
  ApplyDivorce(s, Rec(q.p), Rec(q.e), 6, NpcKind::None);
  MarryPlayers(s, Rec(q.p), Rec(q.r), 6);
  Close(s, q, " Marriage Info: ", 3);
}

// Codes 3 and 4.
void DivorceNpc(Session& s, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Divorce Code is ", code);
  if (!Confirm(s, code)) return;
  DivorceCurrentFromNpc(s, npc);
}

// Codes 7 and 8.
void LeaveSpouseForFreeNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.e, 1);
  if (!Confirm(s, code)) return;
  ApplyDivorce(s, Rec(q.p), Rec(q.e), 5, npc.kind);
  MarryNpc(s, Rec(q.p));
}

// Codes 9 and 10: the summary only.
void MarryFreeNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ShowMessage(s, "", " Creating marriage to " + std::string(npc.name));
  if (SummarizeMarriageChange(s, code) == 1) MarryNpc(s, Rec(q.p));
}

// Codes 11 and 12.
void LeaveNpcForUnmarried(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Marriage Code is ", code);
  if (!Confirm(s, code)) return;
  DivorceCurrentFromNpc(s, npc);
  MarryPlayers(s, Rec(q.p), Rec(q.r), code);
  Close(s, q, " Marriage Info: ", 3);
}

// Codes 13 and 14.
void LeaveNpcForMarried(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, " ", "WTF Marriage Code is ", code);
  ReadSlot(s, q.r, 3);
  const std::int16_t z = SlotSpouse(s, 3);
  ReadSlot(s, z, 4);
  if (!Confirm(s, code)) return;
  DivorceCurrentFromNpc(s, npc);
  ShowMessage(s, " NPC Divorce Info: ",
              CurrentNick(s) + (code == 13 ? " has been divorced from Violet." : " has been divorced from Seth Able"));
  ApplyDivorce(s, Rec(q.r), Rec(z), 2, NpcKind::None);
  ShowMessage(s, " Player Divorce Info: ", SlotNick(s, 3) + " has been divorced from " + SlotNick(s, 4) + "!");
  MarryPlayers(s, Rec(q.p), Rec(q.r), code);
  Close(s, q, " Player Marriage Info: ", 3);
}

// Codes 15 and 16.
void LeaveSpouseForMarriedNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  if (!Confirm(s, code) || !DivorceFirst(s, q)) return;
  ShowMessage(s, "Divorce Info: ", CurrentNick(s) + " has been divorced from " + SlotNick(s, 1) + "!");
  DivorceFromNpc(s, Rec(s.*npc.spouse), Divorcee::Other, npc.kind);
  s.*npc.spouse = -1;
  MarryNpc(s, Rec(q.p));
}

// Codes 17 and 18: the current player leaves its character for a player
// married to the other character.
void SwapNpcSpouses(Session& s, const Request& q, ChangeCode code, const Character& own, const Character& other) {
  const bool violet = code == 17;
  Debug(s, "", "WTF Marriage Code is ", code);
  ReadSlot(s, q.r, 2);
  if (!Confirm(s, code)) return;
  DivorceCurrentFromNpc(s, own);
  ShowMessage(s, "NPC Divorce Status: ",
              CurrentNick(s) + (violet ? " has been divorced from Violet!" : " has been Divorced from Seth Able!"));
  DivorceFromNpc(s, Rec(q.r), Divorcee::Other, other.kind);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(s, 2) + (violet ? " has been divorced from Seth Able!" : " has been Divorced from Violet!"));
  s.VioletSpouse = -1;
  s.BardSpouse = -1;
  Cleanup(s, Violet());
  Cleanup(s, SethAble());
  MarryPlayers(s, Rec(q.p), Rec(q.r), code);
  Close(s, q, " Player Marriage Info: ", 2);
}

// Codes 19 and 20: an unmarried current player and a requested player
// married to a character.
void MarryNpcSpouse(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.r, npc.slot);
  if (!Confirm(s, code)) return;
  DivorceFromNpc(s, Rec(q.r), Divorcee::Other, npc.kind);
  s.*npc.spouse = -1;
  Cleanup(s, npc);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(s, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  MarryPlayers(s, Rec(q.p), Rec(q.r), code);
  Close(s, q, " Player Marriage Info: ", npc.slot);
}

// Codes 21 and 22: as 19 and 20 for a married current player.
void LeaveSpouseForNpcSpouse(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.e, 2);
  ReadSlot(s, q.r, 3);
  if (!Confirm(s, code) || !DivorceFirst(s, q)) return;
  ShowMessage(s, "Divorce Info: ", CurrentNick(s) + " has been divorced from " + SlotNick(s, 2) + "!");
  DivorceFromNpc(s, Rec(s.*npc.spouse), Divorcee::Other, npc.kind);
  s.*npc.spouse = -1;
  ShowMessage(s, " Player Divorce Info: ", SlotNick(s, 3) + " has been divorced from " + std::string(npc.name) + "!");
  MarryPlayers(s, Rec(q.p), Rec(q.r), code);
  Close(s, q, " Player Marriage Info: ", 3);
}

// Codes 23 and 24: an unmarried current player takes a married character.
void TakeMarriedNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, s.*npc.spouse, npc.slot);
  if (!Confirm(s, code)) return;
  DivorceFromNpc(s, Rec(s.*npc.spouse), Divorcee::Other, npc.kind);
  ShowMessage(s, code == 23 ? " NPC Divorce Info:" : " NPC Divorce Info (24):",
              SlotNick(s, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  s.*npc.spouse = -1;
  Cleanup(s, npc);
  MarryNpc(s, Rec(q.p));
  if (code == 24) Debug(s, " ", "WTF Marriage Code is ", code);
}

}  // namespace

void CarryOutChange(Session& s, const MarriageRequest& q, ChangeCode code) {
  const Character& v = Violet();
  const Character& b = SethAble();
  switch (code) {
    case 1: return MarryUnmarried(s, q);
    case 2: return MarryMarriedPlayer(s, q);
    case 3: return DivorceNpc(s, code, v);
    case 4: return DivorceNpc(s, code, b);
    case 5: return LeaveSpouseForUnmarried(s, q);
    case 6: return SwapSpouses(s, q);
    case 7: return LeaveSpouseForFreeNpc(s, q, code, v);
    case 8: return LeaveSpouseForFreeNpc(s, q, code, b);
    case 9: return MarryFreeNpc(s, q, code, v);
    case 10: return MarryFreeNpc(s, q, code, b);
    case 11: return LeaveNpcForUnmarried(s, q, code, v);
    case 12: return LeaveNpcForUnmarried(s, q, code, b);
    case 13: return LeaveNpcForMarried(s, q, code, v);
    case 14: return LeaveNpcForMarried(s, q, code, b);
    case 15: return LeaveSpouseForMarriedNpc(s, q, code, v);
    case 16: return LeaveSpouseForMarriedNpc(s, q, code, b);
    case 17: return SwapNpcSpouses(s, q, code, v, b);
    case 18: return SwapNpcSpouses(s, q, code, b, v);
    case 19: return MarryNpcSpouse(s, q, code, v);
    case 20: return MarryNpcSpouse(s, q, code, b);
    case 21: return LeaveSpouseForNpcSpouse(s, q, code, v);
    case 22: return LeaveSpouseForNpcSpouse(s, q, code, b);
    case 23: return TakeMarriedNpc(s, q, code, v);
    case 24: return TakeMarriedNpc(s, q, code, b);
    default: ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
  }
}

void ChangeFromNpcToPlayer(Session& s, const MarriageRequest& q, bool violet) {
  const Character& own = violet ? Violet() : SethAble();
  const Character& other = violet ? SethAble() : Violet();
  const ChangeCode unmarried = violet ? 11 : 12;
  ReadSlot(s, q.r, 3);
  if (SameSexRefused(s, unmarried)) return;
  ChangeCode code = unmarried;
  if (SlotSpouse(s, 3) >= 0 && other.check(s) != q.r) {
    code = violet ? 13 : 14;
  } else if (own.check(s) == q.p && other.check(s) == q.r) {
    code = violet ? 17 : 18;
  }
  CarryOutChange(s, q, code);
}

}  // namespace korvax
