#include "marriage/change_codes.h"

#include <optional>
#include <string>
#include <vector>

#include "playerdb/game_files.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/confirmations.h"
#include "marriage/missing_spouse.h"
#include "marriage/npc_files.h"
#include "marriage/operations.h"
#include "playerdb/change_journal.h"

namespace korvax {
namespace {

// Each operation writes its records and files at once, so a change the
// operator stops part-way (a later question answered No) keeps the steps
// already made; the confirmations come before the first of them.

using Request = MarriageRequest;
using enum ChangeCode;

// The 8-bit record number of a request or a spouse number; nobody wraps to
// 255, a record the program never serves.
RecordNumber Rec(SpouseNumber n) { return static_cast<RecordNumber>(n); }
RecordNumber Rec(NpcSpouse n) { return Rec(AsSpouseNumber(n)); }
std::string Nick(const PlayerRecord& r) { return r.Text(field::Nickname); }
std::string SlotNick(Session& s, Slot slot) { return Nick(s.InSlot(slot)); }
std::string CurrentNick(Session& s) { return Nick(s.CurrentPlayer); }
SpouseNumber SlotSpouse(Session& s, Slot slot) {
  return static_cast<SpouseNumber>(s.InSlot(slot).Get(field::MarriedTo));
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
  if (s.DebugMode) ShowMessage(s, title, std::string(text) + NumberText(CodeNumber(code)));
}

// The divorce deletes the character's file already; this finds it only when
// that deletion failed.
void Cleanup(Session& s, const Character& npc) {
  const std::string path = s.*npc.path;
  if (!FileExists(path)) return;
  if (s.DebugMode) {
    ShowMessage(s, "NPC Divorce Cleanup: ", " Manually deleted " + std::string(npc.fileName) + " file.");
  }
  DeleteFileIfPresent(s, path);
}

// Only when the marriage took place: the same-sex question inside
// MarryPlayers may have stopped it.
void Close(Session& s, const Request& q, std::string_view title, Slot slot) {
  if (s.CurrentPlayer.Get(field::MarriedTo) != q.requested) return;
  ShowMessage(s, title, CurrentNick(s) + " is now married to " + SlotNick(s, slot) + "!");
}

const Character& OtherThan(const Character& npc) { return npc.kind == NpcKind::Violet ? SethAble() : Violet(); }

// A player named by both characters' files is married to both, which the
// game never makes. A change that divorces such a player from one character
// and marries it to a player would leave the other file naming a married
// player; that marriage gives way, as the file of a player married to a
// player does when the command starts.
void DropOtherNpcMarriage(Session& s, const Request& q, RecordNumber player, const std::string& name,
                          const Character& other) {
  if (s.CurrentPlayer.Get(field::MarriedTo) != q.requested || other.check(s) != player) return;
  DeleteFileIfPresent(s, s.*other.path);
  s.*other.spouse = std::nullopt;
  ShowMessage(s, " Korvax Advisory:", " " + name + " was married to " + std::string(other.name) +
                                          " as well; that marriage is deleted.");
}

// False when the operator kept the present marriage.
bool DivorceFirst(Session& s, const Request& q) {
  ConfirmPlayerDivorce(s, q.current, Rec(q.spouse));
  return s.CurrentPlayer.Get(field::MarriedTo) != q.spouse;
}

void DivorceCurrentFromNpc(Session& s, const Character& npc) {
  DivorceFromNpc(s, s.CurrentIndex, Divorcee::Current, npc.kind);
  s.*npc.spouse = std::nullopt;
}

// Between players only.
void MarryUnmarriedPlayer(Session& s, const Request& q) {
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested)}, {})) return;
  MarryPlayers(s, q.current, Rec(q.requested), MarryUnmarried);
  Close(s, q, " Marriage Info: ", Slot::Spouse);
}

void MarryMarriedPlayer(Session& s, const Request& q) {
  ReadSlot(s, q.requested, Slot::SecondParty);
  if (SameSexRefused(s, MarryMarried)) return;
  const SpouseNumber z = SlotSpouse(s, Slot::SecondParty);
  ReadSlot(s, z, Slot::Requested);
  if (!Confirm(s, MarryMarried) ||
      !MarriageFilesAllow(s, {q.current, Rec(q.requested), DivorceMailTo(Rec(z), s.InSlot(Slot::Requested))}, {})) {
    return;
  }
  ApplyDivorce(s, Rec(q.requested), Rec(z), DivorceCase::RequestedFromSpouse, NpcKind::None);
  MarryPlayers(s, q.current, Rec(q.requested), MarryMarried);
  Close(s, q, " Marriage Info: ", Slot::SecondParty);
}

void LeaveSpouseForUnmarriedPlayer(Session& s, const Request& q) {
  ReadSlot(s, q.requested, Slot::Requested);
  if (SameSexRefused(s, LeaveSpouseForUnmarried) || !Confirm(s, LeaveSpouseForUnmarried)) return;
  if (!MarriageFilesAllow(s, {q.current, DivorceMailTo(Rec(q.spouse), s.InSlot(Slot::Spouse)), Rec(q.requested)},
                          {})) {
    return;
  }
  ApplyDivorce(s, q.current, Rec(q.spouse), DivorceCase::CurrentFromSpouse, NpcKind::None);
  MarryPlayers(s, q.current, Rec(q.requested), LeaveSpouseForUnmarried);
  Close(s, q, " Marriage Info: ", Slot::Requested);
}

void LeaveSpouseForMarriedPlayer(Session& s, const Request& q) {
  ReadSlot(s, q.requested, Slot::Requested);
  if (SameSexRefused(s, LeaveSpouseForMarried)) return;
  const SpouseNumber z = SlotSpouse(s, Slot::Requested);
  ReadSlot(s, z, Slot::RequestedSpouse);
  if (!Confirm(s, LeaveSpouseForMarried)) return;
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), s.InSlot(Slot::Spouse)), Rec(q.requested),
                           DivorceMailTo(Rec(z), s.InSlot(Slot::RequestedSpouse))},
                          {})) {
    return;
  }
  ApplyDivorce(s, Rec(q.requested), Rec(z), DivorceCase::BothFromSpouses, NpcKind::None);
  ApplyDivorce(s, q.current, Rec(q.spouse), DivorceCase::BothFromSpouses, NpcKind::None);
  MarryPlayers(s, q.current, Rec(q.requested), LeaveSpouseForMarried);
  Close(s, q, " Marriage Info: ", Slot::Requested);
}

// Divorces from Violet or Seth Able.
void DivorceNpc(Session& s, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Divorce Code is ", code);
  if (!Confirm(s, code) || !MarriageFilesAllow(s, {s.CurrentIndex}, {&npc})) return;
  DivorceCurrentFromNpc(s, npc);
}

// A married player takes a free character.
void LeaveSpouseForFreeNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.spouse, Slot::Spouse);
  if (!Confirm(s, code) ||
      !MarriageFilesAllow(s, {q.current, DivorceMailTo(Rec(q.spouse), s.InSlot(Slot::Spouse))}, {}, {&npc})) {
    return;
  }
  ApplyDivorce(s, q.current, Rec(q.spouse), DivorceCase::CurrentFromSpouse, npc.kind);
  MarryNpc(s, q.current);
}

// An unmarried player takes a free character: the summary only.
void MarryFreeNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ShowMessage(s, "", " Creating marriage to " + std::string(npc.name));
  if (SummarizeMarriageChange(s, code) == 1 && MarriageFilesAllow(s, {q.current}, {}, {&npc})) MarryNpc(s, q.current);
}

// The other character's file, when it names the player too and a change
// that marries the player would delete it (see DropOtherNpcMarriage).
std::vector<const Character*> AlsoNamedBy(Session& s, RecordNumber player, const Character& other) {
  if (other.check(s) != player) return {};
  return {&other};
}

// The player's former spouse, divorced along with the player's divorce from
// a character, is told by mail as the second party of that divorce.
std::optional<RecordNumber> FormerSpouseMail(const std::optional<FormerSpouse>& former) {
  if (!former) return std::nullopt;
  return DivorceMailTo(former->number, former->record);
}

// After the player's divorce from a character: the spouse who still names
// the player goes too, and the operator is told as for a divorce of two
// players.
void DivorceFormerSpouseToo(Session& s, RecordNumber player, const std::optional<FormerSpouse>& former) {
  if (!former || !DivorceFormerSpouse(s, player, former->number)) return;
  ShowMessage(s, " Player Divorce Info: ",
              Nick(s.InSlot(Slot::DivorceA)) + " has been divorced from " + Nick(s.InSlot(Slot::DivorceB)) + "!");
}

// The current player leaves its character for an unmarried player.
void LeaveNpcForUnmarried(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Marriage Code is ", code);
  if (!Confirm(s, code)) return;
  std::vector<const Character*> deleted = AlsoNamedBy(s, q.current, OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested)}, deleted)) return;
  DivorceCurrentFromNpc(s, npc);
  MarryPlayers(s, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, q, q.current, CurrentNick(s), OtherThan(npc));
  Close(s, q, " Marriage Info: ", Slot::Requested);
}

// The current player leaves its character for a married player.
void LeaveNpcForMarried(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, " ", "WTF Marriage Code is ", code);
  ReadSlot(s, q.requested, Slot::Requested);
  const SpouseNumber z = SlotSpouse(s, Slot::Requested);
  ReadSlot(s, z, Slot::RequestedSpouse);
  if (!Confirm(s, code)) return;
  std::vector<const Character*> deleted = AlsoNamedBy(s, q.current, OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s,
                          {q.current, Rec(q.requested), DivorceMailTo(Rec(z), s.InSlot(Slot::RequestedSpouse))},
                          deleted)) {
    return;
  }
  DivorceCurrentFromNpc(s, npc);
  ShowMessage(s, " NPC Divorce Info: ",
              CurrentNick(s) + (code == LeaveVioletForMarried ? " has been divorced from Violet."
                                                              : " has been divorced from Seth Able"));
  ApplyDivorce(s, Rec(q.requested), Rec(z), DivorceCase::RequestedFromSpouse, NpcKind::None);
  ShowMessage(s, " Player Divorce Info: ",
              SlotNick(s, Slot::Requested) + " has been divorced from " + SlotNick(s, Slot::RequestedSpouse) + "!");
  MarryPlayers(s, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, q, q.current, CurrentNick(s), OtherThan(npc));
  Close(s, q, " Player Marriage Info: ", Slot::Requested);
}

// A married player takes a married character.
void LeaveSpouseForMarriedNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  if (!Confirm(s, code)) return;
  const RecordNumber husband = Rec(s.*npc.spouse);
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, husband);
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), s.InSlot(Slot::Spouse)), husband,
                           FormerSpouseMail(former)},
                          {&npc}, {&npc})) {
    return;
  }
  if (!DivorceFirst(s, q)) return;
  ShowMessage(s, "Divorce Info: ", CurrentNick(s) + " has been divorced from " + SlotNick(s, Slot::Spouse) + "!");
  DivorceFromNpc(s, husband, Divorcee::Other, npc.kind);
  s.*npc.spouse = std::nullopt;
  DivorceFormerSpouseToo(s, husband, former);
  MarryNpc(s, q.current);
}

// The current player leaves its character for a player married to the
// other character.
void SwapNpcSpouses(Session& s, const Request& q, ChangeCode code, const Character& own, const Character& other) {
  const bool violet = code == LeaveVioletForSethAblesWife;
  Debug(s, "", "WTF Marriage Code is ", code);
  ReadSlot(s, q.requested, Slot::SecondParty);
  if (!Confirm(s, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested), FormerSpouseMail(former)}, {&own, &other})) return;
  DivorceCurrentFromNpc(s, own);
  ShowMessage(s, "NPC Divorce Status: ",
              CurrentNick(s) + (violet ? " has been divorced from Violet!" : " has been Divorced from Seth Able!"));
  DivorceFromNpc(s, Rec(q.requested), Divorcee::Other, other.kind);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(s, Slot::SecondParty) +
                  (violet ? " has been divorced from Seth Able!" : " has been Divorced from Violet!"));
  s.VioletSpouse = std::nullopt;
  s.BardSpouse = std::nullopt;
  Cleanup(s, Violet());
  Cleanup(s, SethAble());
  DivorceFormerSpouseToo(s, Rec(q.requested), former);
  MarryPlayers(s, q.current, Rec(q.requested), code);
  Close(s, q, " Player Marriage Info: ", Slot::SecondParty);
}

// An unmarried current player and a requested player married to a
// character.
void MarryNpcSpouse(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.requested, npc.slot);
  if (!Confirm(s, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  std::vector<const Character*> deleted = AlsoNamedBy(s, Rec(q.requested), OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested), FormerSpouseMail(former)}, deleted)) return;
  DivorceFromNpc(s, Rec(q.requested), Divorcee::Other, npc.kind);
  s.*npc.spouse = std::nullopt;
  Cleanup(s, npc);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(s, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  DivorceFormerSpouseToo(s, Rec(q.requested), former);
  MarryPlayers(s, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, q, Rec(q.requested), SlotNick(s, npc.slot), OtherThan(npc));
  Close(s, q, " Player Marriage Info: ", npc.slot);
}

// As MarryNpcSpouse for a married current player.
void LeaveSpouseForNpcSpouse(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  ReadSlot(s, q.spouse, Slot::SecondParty);
  ReadSlot(s, q.requested, Slot::Requested);
  if (!Confirm(s, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  std::vector<const Character*> deleted = AlsoNamedBy(s, Rec(q.requested), OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), s.InSlot(Slot::SecondParty)), Rec(q.requested),
                           FormerSpouseMail(former)},
                          deleted)) {
    return;
  }
  if (!DivorceFirst(s, q)) return;
  ShowMessage(s, "Divorce Info: ",
              CurrentNick(s) + " has been divorced from " + SlotNick(s, Slot::SecondParty) + "!");
  DivorceFromNpc(s, Rec(s.*npc.spouse), Divorcee::Other, npc.kind);
  s.*npc.spouse = std::nullopt;
  ShowMessage(s, " Player Divorce Info: ",
              SlotNick(s, Slot::Requested) + " has been divorced from " + std::string(npc.name) + "!");
  DivorceFormerSpouseToo(s, Rec(q.requested), former);
  MarryPlayers(s, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, q, Rec(q.requested), SlotNick(s, Slot::Requested), OtherThan(npc));
  Close(s, q, " Player Marriage Info: ", Slot::Requested);
}

// An unmarried current player takes a married character.
void TakeMarriedNpc(Session& s, const Request& q, ChangeCode code, const Character& npc) {
  const RecordNumber husband = Rec(s.*npc.spouse);
  ReadSlot(s, AsSpouseNumber(s.*npc.spouse), npc.slot);
  if (!Confirm(s, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, husband);
  if (!MarriageFilesAllow(s, {q.current, husband, FormerSpouseMail(former)}, {&npc}, {&npc})) return;
  DivorceFromNpc(s, husband, Divorcee::Other, npc.kind);
  ShowMessage(s, code == MarryMarriedViolet ? " NPC Divorce Info:" : " NPC Divorce Info (24):",
              SlotNick(s, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  s.*npc.spouse = std::nullopt;
  Cleanup(s, npc);
  DivorceFormerSpouseToo(s, husband, former);
  MarryNpc(s, q.current);
  if (code == MarryMarriedSethAble) Debug(s, " ", "WTF Marriage Code is ", code);
}

// What the journal calls the change.
std::string Description(Session& s, const Request& q, ChangeCode code) {
  const std::string wanted = q.requested >= 0 ? "player #" + NumberText(q.requested)
                             : q.requested == kDivorceRequest ? "a divorce"
                                                              : "Violet or Seth Able";
  return "marriage change " + NumberText(CodeNumber(code)) + " for " + CurrentNick(s) + " (#" +
         NumberText(q.current) + "), " + wanted + " requested";
}

void CarryOut(Session& s, const MarriageRequest& q, ChangeCode code) {
  const Character& v = Violet();
  const Character& b = SethAble();
  switch (code) {
    case MarryUnmarried: return MarryUnmarriedPlayer(s, q);
    case MarryMarried: return MarryMarriedPlayer(s, q);
    case DivorceViolet: return DivorceNpc(s, code, v);
    case DivorceSethAble: return DivorceNpc(s, code, b);
    case LeaveSpouseForUnmarried: return LeaveSpouseForUnmarriedPlayer(s, q);
    case LeaveSpouseForMarried: return LeaveSpouseForMarriedPlayer(s, q);
    case LeaveSpouseForFreeViolet: return LeaveSpouseForFreeNpc(s, q, code, v);
    case LeaveSpouseForFreeSethAble: return LeaveSpouseForFreeNpc(s, q, code, b);
    case MarryFreeViolet: return MarryFreeNpc(s, q, code, v);
    case MarryFreeSethAble: return MarryFreeNpc(s, q, code, b);
    case LeaveVioletForUnmarried: return LeaveNpcForUnmarried(s, q, code, v);
    case LeaveSethAbleForUnmarried: return LeaveNpcForUnmarried(s, q, code, b);
    case LeaveVioletForMarried: return LeaveNpcForMarried(s, q, code, v);
    case LeaveSethAbleForMarried: return LeaveNpcForMarried(s, q, code, b);
    case LeaveSpouseForMarriedViolet: return LeaveSpouseForMarriedNpc(s, q, code, v);
    case LeaveSpouseForMarriedSethAble: return LeaveSpouseForMarriedNpc(s, q, code, b);
    case LeaveVioletForSethAblesWife: return SwapNpcSpouses(s, q, code, v, b);
    case LeaveSethAbleForVioletsHusband: return SwapNpcSpouses(s, q, code, b, v);
    case MarryVioletsHusband: return MarryNpcSpouse(s, q, code, v);
    case MarrySethAblesWife: return MarryNpcSpouse(s, q, code, b);
    case LeaveSpouseForVioletsHusband: return LeaveSpouseForNpcSpouse(s, q, code, v);
    case LeaveSpouseForSethAblesWife: return LeaveSpouseForNpcSpouse(s, q, code, b);
    case MarryMarriedViolet: return TakeMarriedNpc(s, q, code, v);
    case MarryMarriedSethAble: return TakeMarriedNpc(s, q, code, b);
    default: ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
  }
}

}  // namespace

void CarryOutChange(Session& s, const MarriageRequest& q, ChangeCode code) {
  if (RefuseMissingSpouse(s, q, code)) return;
  ChangeScope change(s, Description(s, q, code));
  CarryOut(s, q, code);
  change.Commit();
}

void ChangeFromNpcToPlayer(Session& s, const MarriageRequest& q, bool violet) {
  const Character& own = violet ? Violet() : SethAble();
  const Character& other = violet ? SethAble() : Violet();
  const ChangeCode unmarried = violet ? LeaveVioletForUnmarried : LeaveSethAbleForUnmarried;
  ReadSlot(s, q.requested, Slot::Requested);
  if (SameSexRefused(s, unmarried)) return;
  ChangeCode code = unmarried;
  if (SlotSpouse(s, Slot::Requested) >= 0 && other.check(s) != q.requested) {
    code = violet ? LeaveVioletForMarried : LeaveSethAbleForMarried;
  } else if (own.check(s) == q.current && other.check(s) == q.requested) {
    code = violet ? LeaveVioletForSethAblesWife : LeaveSethAbleForVioletsHusband;
  }
  CarryOutChange(s, q, code);
}

}  // namespace korvax
