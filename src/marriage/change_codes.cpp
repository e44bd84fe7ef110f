/*
 * Carries out one marriage change, from the code that names it to the closing message.
 * CarryOutChange opens a journal scope and CarryOut picks the operation; for a player leaving a
 * character, ChangeFromNpcToPlayer works out the code first. A typical operation loads records
 * into slots of MarriageState, asks the operator, asks MarriageFilesAllow about the records, mail
 * and character files involved, then divorces and only then marries. Later steps take names from
 * those slots and character spouses from the same state, so it matters which slot holds whom and
 * when a spouse is cleared.
 */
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
RecordNumber Rec(SpouseNumber n) { return n.Record(); }
RecordNumber Rec(NpcSpouse n) { return Rec(AsSpouseNumber(n)); }
std::string Nick(const PlayerRecord& r) { return r.Text(field::Nickname); }
std::string SlotNick(const MarriageState& m, Slot slot) { return Nick(m.InSlot(slot)); }
std::string CurrentNick(const Session& s) { return Nick(s.CurrentPlayer); }
SpouseNumber SlotSpouse(const MarriageState& m, Slot slot) {
  return MarriedToOf(m.InSlot(slot));
}

bool Confirm(Session& s, MarriageState& m, ChangeCode code) {
  // Both dialogs must return 1, and a refused explanation skips the summary.
  return ExplainMarriageChange(s, m, code) == 1 && SummarizeMarriageChange(s, m, code) == 1;
}

// Asked right after the ReadSlot whose SameSexFlag it consults.
bool SameSexRefused(Session& s, MarriageState& m, ChangeCode code) {
  // SameSexWarning is asked only when the flag is set, and its true result means go on; this
  // function's true result means the caller must stop.
  if (!m.SameSexFlag || SameSexWarning(s, m, code)) return false;
  ShowMessage(s, " Marriage Info: ", "Same-Sex Marriage request Cancelled by user.");
  return true;
}

void Debug(Session& s, std::string_view title, std::string_view text, ChangeCode code) {
  if (s.DebugMode) ShowMessage(s, title, std::string(text) + NumberText(CodeNumber(code)));
}

// The divorce deletes the character's file already; this finds it only when
// that deletion failed.
void Cleanup(Session& s, const Character& npc) {
  const std::string path = s.Paths.Of(npc);
  if (!FileExists(path)) return;
  if (s.DebugMode) {
    ShowMessage(s, "NPC Divorce Cleanup: ", " Manually deleted " + std::string(npc.fileName) + " file.");
  }
  DeleteFileIfPresent(s, path);
}

// Only when the marriage took place: the same-sex question inside
// MarryPlayers may have stopped it.
void Close(Session& s, MarriageState& m, const Request& q, std::string_view title, Slot slot) {
  // The marriage is judged by its result: the current player's MarriedTo must now be the requested
  // number. The slot passed in must hold the requested player, as its nickname goes into the
  // message, and that slot differs between operations.
  if (MarriedToOf(s.CurrentPlayer) != q.requested) return;
  ShowMessage(s, title, CurrentNick(s) + " is now married to " + SlotNick(m, slot) + "!");
}

// A player named by both characters' files is married to both, which the
// game never makes. A change that divorces such a player from one character
// and marries it to a player would leave the other file naming a married
// player; that marriage gives way, as the file of a player married to a
// player does when the command starts.
void DropOtherNpcMarriage(Session& s, MarriageState& m, const Request& q, RecordNumber player, const std::string& name,
                          const Character& other) {
  // Call this after MarryPlayers: before it, MarriedTo is not yet the requested number and nothing
  // would be dropped. It also keeps the other file when the marriage was stopped. The player may
  // be the current one or the requested one, whichever has just left a character.
  if (MarriedToOf(s.CurrentPlayer) != q.requested || CheckFileOf(s, m, other) != player) return;
  DeleteFileIfPresent(s, s.Paths.Of(other));
  // The state has to forget the spouse along with the file, or later code using m would still see
  // the marriage.
  m.SpouseOf(other) = std::nullopt;
  ShowMessage(s, " Korvax Advisory:", " " + name + " was married to " + std::string(other.name) +
                                          " as well; that marriage is deleted.");
}

// False when the operator kept the present marriage.
bool DivorceFirst(Session& s, MarriageState& m, const Request& q) {
  // ConfirmPlayerDivorce gives no answer that is used here, so the outcome is read from the
  // record: a MarriedTo that still equals q.spouse means no divorce took place.
  ConfirmPlayerDivorce(s, m, q.current, Rec(q.spouse));
  return MarriedToOf(s.CurrentPlayer) != q.spouse;
}

void DivorceCurrentFromNpc(Session& s, MarriageState& m, const Character& npc) {
  DivorceFromNpc(s, m, s.CurrentIndex, Divorcee::Current, npc.kind);
  m.SpouseOf(npc) = std::nullopt;
}

// Between players only.
void MarryUnmarriedPlayer(Session& s, MarriageState& m, const Request& q) {
  // MarriageFilesAllow comes before the first write, so a refusal leaves everything as it was. Its
  // first list holds the players to be changed or mailed, the next the characters whose files go,
  // and the last, where given, the characters to be married. Unlike the other marriages between
  // players, this one does not call Confirm.
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested)}, {})) return;
  MarryPlayers(s, m, q.current, Rec(q.requested), MarryUnmarried);
  Close(s, m, q, " Marriage Info: ", Slot::Spouse);
}

void MarryMarriedPlayer(Session& s, MarriageState& m, const Request& q) {
  // The slots are filled differently here: SecondParty holds the requested player and Requested
  // holds that player's spouse. If 3 asks for 7, who is married to 9, SecondParty is 7, z is 9 and
  // Requested is 9; Close therefore names SecondParty.
  ReadSlot(s, m, q.requested, Slot::SecondParty);
  if (SameSexRefused(s, m, MarryMarried)) return;
  const SpouseNumber z = SlotSpouse(m, Slot::SecondParty);
  ReadSlot(s, m, z, Slot::Requested);
  if (!Confirm(s, m, MarryMarried) ||
      !MarriageFilesAllow(s, {q.current, Rec(q.requested), DivorceMailTo(Rec(z), m.InSlot(Slot::Requested))}, {})) {
    return;
  }
  // The requested player's old marriage ends before the new one is written. With the numbers
  // above, 7 and 9 are divorced first, then 3 and 7 are married.
  ApplyDivorce(s, m, Rec(q.requested), Rec(z), DivorceCase::RequestedFromSpouse, NpcKind::None);
  MarryPlayers(s, m, q.current, Rec(q.requested), MarryMarried);
  Close(s, m, q, " Marriage Info: ", Slot::SecondParty);
}

void LeaveSpouseForUnmarriedPlayer(Session& s, MarriageState& m, const Request& q) {
  // Only the requested player is read here; Slot::Spouse must already hold the current player's
  // spouse, because the mail check below uses it.
  ReadSlot(s, m, q.requested, Slot::Requested);
  if (SameSexRefused(s, m, LeaveSpouseForUnmarried) || !Confirm(s, m, LeaveSpouseForUnmarried)) return;
  if (!MarriageFilesAllow(s, {q.current, DivorceMailTo(Rec(q.spouse), m.InSlot(Slot::Spouse)), Rec(q.requested)},
                          {})) {
    return;
  }
  ApplyDivorce(s, m, q.current, Rec(q.spouse), DivorceCase::CurrentFromSpouse, NpcKind::None);
  MarryPlayers(s, m, q.current, Rec(q.requested), LeaveSpouseForUnmarried);
  Close(s, m, q, " Marriage Info: ", Slot::Requested);
}

void LeaveSpouseForMarriedPlayer(Session& s, MarriageState& m, const Request& q) {
  ReadSlot(s, m, q.requested, Slot::Requested);
  if (SameSexRefused(s, m, LeaveSpouseForMarried)) return;
  // z is copied out before any divorce, and the same-sex question comes before the next ReadSlot,
  // since it belongs to the record of the requested player.
  const SpouseNumber z = SlotSpouse(m, Slot::Requested);
  ReadSlot(s, m, z, Slot::RequestedSpouse);
  if (!Confirm(s, m, LeaveSpouseForMarried)) return;
  // Four players can be involved. If 3, married to 5, asks for 7, married to 9, the list covers
  // the records of 3 and 7 and the divorce mail to 5 and 9. Slot::Spouse must already hold 5.
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), m.InSlot(Slot::Spouse)), Rec(q.requested),
                           DivorceMailTo(Rec(z), m.InSlot(Slot::RequestedSpouse))},
                          {})) {
    return;
  }
  // Both old marriages end before the new one: 7 from 9, then 3 from 5, then 3 marries 7 in the
  // example above.
  ApplyDivorce(s, m, Rec(q.requested), Rec(z), DivorceCase::BothFromSpouses, NpcKind::None);
  ApplyDivorce(s, m, q.current, Rec(q.spouse), DivorceCase::BothFromSpouses, NpcKind::None);
  MarryPlayers(s, m, q.current, Rec(q.requested), LeaveSpouseForMarried);
  Close(s, m, q, " Marriage Info: ", Slot::Requested);
}

// Divorces from Violet or Seth Able.
void DivorceNpc(Session& s, MarriageState& m, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Divorce Code is ", code);
  // The short circuit matters: the files are checked only after the operator agreed, and the
  // divorce runs only when both passed.
  if (!Confirm(s, m, code) || !MarriageFilesAllow(s, {s.CurrentIndex}, {&npc})) return;
  DivorceCurrentFromNpc(s, m, npc);
}

// A married player takes a free character.
void LeaveSpouseForFreeNpc(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  // The spouse is loaded here because both the confirmation and the choice of mail recipient below
  // need the record.
  ReadSlot(s, m, q.spouse, Slot::Spouse);
  if (!Confirm(s, m, code) ||
      !MarriageFilesAllow(s, {q.current, DivorceMailTo(Rec(q.spouse), m.InSlot(Slot::Spouse))}, {}, {&npc})) {
    return;
  }
  ApplyDivorce(s, m, q.current, Rec(q.spouse), DivorceCase::CurrentFromSpouse, npc.kind);
  MarryNpc(s, m, q.current);
}

// An unmarried player takes a free character: the summary only.
void MarryFreeNpc(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  ShowMessage(s, "", " Creating marriage to " + std::string(npc.name));
  // The summary is asked before the files are checked, and a refusal of either leaves the
  // character free. No divorce is needed, so the list of files to go is empty.
  if (SummarizeMarriageChange(s, m, code) == 1 && MarriageFilesAllow(s, {q.current}, {}, {&npc})) MarryNpc(s, m, q.current);
}

// The other character's file, when it names the player too and a change
// that marries the player would delete it (see DropOtherNpcMarriage).
std::vector<const Character*> AlsoNamedBy(Session& s, MarriageState& m, RecordNumber player, const Character& other) {
  // Gives an empty list or just the other character, so that callers can add their own character
  // and have each file to be deleted checked before the first write.
  if (CheckFileOf(s, m, other) != player) return {};
  return {&other};
}

// The player's former spouse, divorced along with the player's divorce from
// a character, is told by mail as the second party of that divorce.
std::optional<RecordNumber> FormerSpouseMail(const std::optional<FormerSpouse>& former) {
  // No former spouse gives an empty entry, which callers still put in the player list, so one call
  // serves both cases.
  if (!former) return std::nullopt;
  return DivorceMailTo(former->number, former->record);
}

// After the player's divorce from a character: the spouse who still names
// the player goes too, and the operator is told as for a divorce of two
// players.
void DivorceFormerSpouseToo(Session& s, MarriageState& m, RecordNumber player, const std::optional<FormerSpouse>& former) {
  // The test of former must come first, as the next operand dereferences it. No message appears
  // when DivorceFormerSpouse returns false; otherwise DivorceA and DivorceB must hold the two
  // names by then.
  if (!former || !DivorceFormerSpouse(s, m, player, former->number)) return;
  ShowMessage(s, " Player Divorce Info: ",
              Nick(m.InSlot(Slot::DivorceA)) + " has been divorced from " + Nick(m.InSlot(Slot::DivorceB)) + "!");
}

// The current player leaves its character for an unmarried player.
void LeaveNpcForUnmarried(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, "", "WTF Marriage Code is ", code);
  // Slot::Requested is not read in this function; ChangeFromNpcToPlayer has loaded it before
  // choosing this code, and Close needs it at the end.
  if (!Confirm(s, m, code)) return;
  // The player's own character always goes on the list, the other one only when its file names the
  // player too. If both files name player 3, both are checked, as DropOtherNpcMarriage will delete
  // the second.
  std::vector<const Character*> deleted = AlsoNamedBy(s, m, q.current, OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested)}, deleted)) return;
  DivorceCurrentFromNpc(s, m, npc);
  MarryPlayers(s, m, q.current, Rec(q.requested), code);
  // This has to follow MarryPlayers, whose result it tests, and it precedes the closing message.
  DropOtherNpcMarriage(s, m, q, q.current, CurrentNick(s), OtherThan(npc));
  Close(s, m, q, " Marriage Info: ", Slot::Requested);
}

// The current player leaves its character for a married player.
void LeaveNpcForMarried(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  Debug(s, " ", "WTF Marriage Code is ", code);
  ReadSlot(s, m, q.requested, Slot::Requested);
  // z has to be taken from the slot now: it selects the next record to load and is the partner in
  // the divorce below.
  const SpouseNumber z = SlotSpouse(m, Slot::Requested);
  ReadSlot(s, m, z, Slot::RequestedSpouse);
  if (!Confirm(s, m, code)) return;
  std::vector<const Character*> deleted = AlsoNamedBy(s, m, q.current, OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s,
                          {q.current, Rec(q.requested), DivorceMailTo(Rec(z), m.InSlot(Slot::RequestedSpouse))},
                          deleted)) {
    return;
  }
  // Three steps in a fixed order: the current player leaves the character, the requested player
  // leaves z, and then the two marry. Marrying earlier would have the divorces act on players who
  // are already remarried.
  DivorceCurrentFromNpc(s, m, npc);
  ShowMessage(s, " NPC Divorce Info: ",
              CurrentNick(s) + (code == LeaveVioletForMarried ? " has been divorced from Violet."
                                                              : " has been divorced from Seth Able"));
  ApplyDivorce(s, m, Rec(q.requested), Rec(z), DivorceCase::RequestedFromSpouse, NpcKind::None);
  ShowMessage(s, " Player Divorce Info: ",
              SlotNick(m, Slot::Requested) + " has been divorced from " + SlotNick(m, Slot::RequestedSpouse) + "!");
  MarryPlayers(s, m, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, m, q, q.current, CurrentNick(s), OtherThan(npc));
  Close(s, m, q, " Player Marriage Info: ", Slot::Requested);
}

// A married player takes a married character.
void LeaveSpouseForMarriedNpc(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  if (!Confirm(s, m, code)) return;
  // The number is copied because m.SpouseOf(npc) is cleared further down, while the husband is
  // still needed for the former spouse's divorce.
  const RecordNumber husband = Rec(m.SpouseOf(npc));
  // Looked up before any write, so that the former spouse's mail can be part of the check below.
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, husband);
  // The character stands in both lists because its present marriage ends and a new one is made
  // with the current player.
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), m.InSlot(Slot::Spouse)), husband,
                           FormerSpouseMail(former)},
                          {&npc}, {&npc})) {
    return;
  }
  // A second question comes here, after Confirm. If the operator keeps the marriage, the function
  // returns before the character's present marriage has been touched.
  if (!DivorceFirst(s, m, q)) return;
  ShowMessage(s, "Divorce Info: ", CurrentNick(s) + " has been divorced from " + SlotNick(m, Slot::Spouse) + "!");
  DivorceFromNpc(s, m, husband, Divorcee::Other, npc.kind);
  m.SpouseOf(npc) = std::nullopt;
  DivorceFormerSpouseToo(s, m, husband, former);
  MarryNpc(s, m, q.current);
}

// The current player leaves its character for a player married to the
// other character.
void SwapNpcSpouses(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& own, const Character& other) {
  // Selects only the wording of the messages; the characters themselves come from own and other.
  // If 3 is married to Violet and 7 to Seth Able, own is Violet, other is Seth Able, and
  // SecondParty holds 7.
  const bool violet = code == LeaveVioletForSethAblesWife;
  Debug(s, "", "WTF Marriage Code is ", code);
  ReadSlot(s, m, q.requested, Slot::SecondParty);
  if (!Confirm(s, m, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  // Both characters' files go in this change, so AlsoNamedBy and DropOtherNpcMarriage are not
  // needed here.
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested), FormerSpouseMail(former)}, {&own, &other})) return;
  DivorceCurrentFromNpc(s, m, own);
  ShowMessage(s, "NPC Divorce Status: ",
              CurrentNick(s) + (violet ? " has been divorced from Violet!" : " has been Divorced from Seth Able!"));
  DivorceFromNpc(s, m, Rec(q.requested), Divorcee::Other, other.kind);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(m, Slot::SecondParty) +
                  (violet ? " has been divorced from Seth Able!" : " has been Divorced from Violet!"));
  // Both spouses are cleared whichever way the swap runs. DivorceCurrentFromNpc has already
  // cleared own's, and clearing it again does no harm.
  m.VioletSpouse = std::nullopt;
  m.BardSpouse = std::nullopt;
  Cleanup(s, kViolet);
  Cleanup(s, kSethAble);
  // This runs after both character divorces and before the marriage, so the former spouse is dealt
  // with while the requested player is not yet married to the current one.
  DivorceFormerSpouseToo(s, m, Rec(q.requested), former);
  MarryPlayers(s, m, q.current, Rec(q.requested), code);
  Close(s, m, q, " Player Marriage Info: ", Slot::SecondParty);
}

// An unmarried current player and a requested player married to a
// character.
void MarryNpcSpouse(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  // The requested player is loaded into the character's own slot, so the messages,
  // DropOtherNpcMarriage and Close below must all use npc.slot.
  ReadSlot(s, m, q.requested, npc.slot);
  if (!Confirm(s, m, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  // It is the requested player, not the current one, who leaves a character here, so that player
  // is looked for in the other character's file.
  std::vector<const Character*> deleted = AlsoNamedBy(s, m, Rec(q.requested), OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s, {q.current, Rec(q.requested), FormerSpouseMail(former)}, deleted)) return;
  DivorceFromNpc(s, m, Rec(q.requested), Divorcee::Other, npc.kind);
  m.SpouseOf(npc) = std::nullopt;
  Cleanup(s, npc);
  ShowMessage(s, "NPC Divorce Status: ",
              SlotNick(m, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  DivorceFormerSpouseToo(s, m, Rec(q.requested), former);
  MarryPlayers(s, m, q.current, Rec(q.requested), code);
  // The requested player is passed because it may still be named by the other character's file;
  // its nickname comes from the slot loaded at the start.
  DropOtherNpcMarriage(s, m, q, Rec(q.requested), SlotNick(m, npc.slot), OtherThan(npc));
  Close(s, m, q, " Player Marriage Info: ", npc.slot);
}

// As MarryNpcSpouse for a married current player.
void LeaveSpouseForNpcSpouse(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  // Here SecondParty holds the current player's spouse and Requested the requested player. With 3
  // married to 5 and asking for 7, those are 5 and 7; the mail check and the messages rely on
  // this.
  ReadSlot(s, m, q.spouse, Slot::SecondParty);
  ReadSlot(s, m, q.requested, Slot::Requested);
  if (!Confirm(s, m, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, Rec(q.requested));
  std::vector<const Character*> deleted = AlsoNamedBy(s, m, Rec(q.requested), OtherThan(npc));
  deleted.push_back(&npc);
  if (!MarriageFilesAllow(s,
                          {q.current, DivorceMailTo(Rec(q.spouse), m.InSlot(Slot::SecondParty)), Rec(q.requested),
                           FormerSpouseMail(former)},
                          deleted)) {
    return;
  }
  // The operator can still keep the present marriage here; returning now leaves the requested
  // player with the character.
  if (!DivorceFirst(s, m, q)) return;
  ShowMessage(s, "Divorce Info: ",
              CurrentNick(s) + " has been divorced from " + SlotNick(m, Slot::SecondParty) + "!");
  // The divorced player's number comes from the state, so this must run before the next line
  // clears it.
  DivorceFromNpc(s, m, Rec(m.SpouseOf(npc)), Divorcee::Other, npc.kind);
  m.SpouseOf(npc) = std::nullopt;
  ShowMessage(s, " Player Divorce Info: ",
              SlotNick(m, Slot::Requested) + " has been divorced from " + std::string(npc.name) + "!");
  DivorceFormerSpouseToo(s, m, Rec(q.requested), former);
  MarryPlayers(s, m, q.current, Rec(q.requested), code);
  DropOtherNpcMarriage(s, m, q, Rec(q.requested), SlotNick(m, Slot::Requested), OtherThan(npc));
  Close(s, m, q, " Player Marriage Info: ", Slot::Requested);
}

// An unmarried current player takes a married character.
void TakeMarriedNpc(Session& s, MarriageState& m, const Request& q, ChangeCode code, const Character& npc) {
  // Copied before the state is cleared below, because the former spouse's divorce still needs the
  // number afterwards.
  const RecordNumber husband = Rec(m.SpouseOf(npc));
  ReadSlot(s, m, AsSpouseNumber(m.SpouseOf(npc)), npc.slot);
  if (!Confirm(s, m, code)) return;
  const std::optional<FormerSpouse> former = FormerSpouseOf(s, husband);
  if (!MarriageFilesAllow(s, {q.current, husband, FormerSpouseMail(former)}, {&npc}, {&npc})) return;
  // The husband must leave the character before MarryNpc gives it to the current player; the state
  // is cleared and any leftover file removed in between.
  DivorceFromNpc(s, m, husband, Divorcee::Other, npc.kind);
  ShowMessage(s, code == MarryMarriedViolet ? " NPC Divorce Info:" : " NPC Divorce Info (24):",
              SlotNick(m, npc.slot) + " has been Divorced from " + std::string(npc.name) + "!");
  m.SpouseOf(npc) = std::nullopt;
  Cleanup(s, npc);
  DivorceFormerSpouseToo(s, m, husband, former);
  MarryNpc(s, m, q.current);
  if (code == MarryMarriedSethAble) Debug(s, " ", "WTF Marriage Code is ", code);
}

// What the journal calls the change.
std::string Description(const Session& s, const Request& q, ChangeCode code) {
  // Request 7 reads as "player #7", a divorce request as "a divorce", and whatever remains as the
  // two characters.
  const std::string wanted = q.requested.IsRecordNumber() ? "player #" + NumberText(q.requested.Value())
                             : q.requested == kDivorceRequest ? "a divorce"
                                                              : "Violet or Seth Able";
  return "marriage change " + NumberText(CodeNumber(code)) + " for " + CurrentNick(s) + " (#" +
         NumberText(q.current.Value()) + "), " + wanted + " requested";
}

void CarryOut(Session& s, MarriageState& m, const MarriageRequest& q, ChangeCode code) {
  const Character& v = kViolet;
  const Character& b = kSethAble;
  // The pairs differ only in the character passed. For the two swap codes the order counts: first
  // the character the current player leaves, then the one the requested player leaves.
  switch (code) {
    case MarryUnmarried: return MarryUnmarriedPlayer(s, m, q);
    case MarryMarried: return MarryMarriedPlayer(s, m, q);
    case DivorceViolet: return DivorceNpc(s, m, code, v);
    case DivorceSethAble: return DivorceNpc(s, m, code, b);
    case LeaveSpouseForUnmarried: return LeaveSpouseForUnmarriedPlayer(s, m, q);
    case LeaveSpouseForMarried: return LeaveSpouseForMarriedPlayer(s, m, q);
    case LeaveSpouseForFreeViolet: return LeaveSpouseForFreeNpc(s, m, q, code, v);
    case LeaveSpouseForFreeSethAble: return LeaveSpouseForFreeNpc(s, m, q, code, b);
    case MarryFreeViolet: return MarryFreeNpc(s, m, q, code, v);
    case MarryFreeSethAble: return MarryFreeNpc(s, m, q, code, b);
    case LeaveVioletForUnmarried: return LeaveNpcForUnmarried(s, m, q, code, v);
    case LeaveSethAbleForUnmarried: return LeaveNpcForUnmarried(s, m, q, code, b);
    case LeaveVioletForMarried: return LeaveNpcForMarried(s, m, q, code, v);
    case LeaveSethAbleForMarried: return LeaveNpcForMarried(s, m, q, code, b);
    case LeaveSpouseForMarriedViolet: return LeaveSpouseForMarriedNpc(s, m, q, code, v);
    case LeaveSpouseForMarriedSethAble: return LeaveSpouseForMarriedNpc(s, m, q, code, b);
    case LeaveVioletForSethAblesWife: return SwapNpcSpouses(s, m, q, code, v, b);
    case LeaveSethAbleForVioletsHusband: return SwapNpcSpouses(s, m, q, code, b, v);
    case MarryVioletsHusband: return MarryNpcSpouse(s, m, q, code, v);
    case MarrySethAblesWife: return MarryNpcSpouse(s, m, q, code, b);
    case LeaveSpouseForVioletsHusband: return LeaveSpouseForNpcSpouse(s, m, q, code, v);
    case LeaveSpouseForSethAblesWife: return LeaveSpouseForNpcSpouse(s, m, q, code, b);
    case MarryMarriedViolet: return TakeMarriedNpc(s, m, q, code, v);
    case MarryMarriedSethAble: return TakeMarriedNpc(s, m, q, code, b);
    // A code without a case ends here with a message and no marriage change.
    default: ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
  }
}

}  // namespace

void CarryOutChange(Session& s, MarriageState& m, const MarriageRequest& q, ChangeCode code) {
  // Tested before the scope exists, so a refusal here opens no journal change.
  if (RefuseMissingSpouse(s, q, code)) return;
  // The description is built before CarryOut runs, so it carries the nickname as it was at the
  // start.
  ChangeScope change(s, Description(s, q, code));
  CarryOut(s, m, q, code);
  // Reached also when an operation returned early, after a No or a failed check; whatever it had
  // written by then is committed.
  change.Commit();
}

void ChangeFromNpcToPlayer(Session& s, MarriageState& m, const MarriageRequest& q, bool violet) {
  const Character& own = violet ? kViolet : kSethAble;
  const Character& other = OtherThan(own);
  const ChangeCode unmarried = violet ? LeaveVioletForUnmarried : LeaveSethAbleForUnmarried;
  ReadSlot(s, m, q.requested, Slot::Requested);
  // Asked once, with the unmarried code, before it is known which of the three codes applies. The
  // slot read just above stays in use by the operation that follows.
  if (SameSexRefused(s, m, unmarried)) return;
  ChangeCode code = unmarried;
  // Say 3 is married to Violet and asks for 7. If 7's MarriedTo is 9 and Seth Able's file does not
  // name 7, the code is LeaveVioletForMarried. If that file names 7 and Violet's names 3, it is
  // LeaveVioletForSethAblesWife, even with 9 in 7's record. Otherwise it stays
  // LeaveVioletForUnmarried.
  if (SlotSpouse(m, Slot::Requested).IsRecordNumber() && AsSpouseNumber(CheckFileOf(s, m, other)) != q.requested) {
    code = violet ? LeaveVioletForMarried : LeaveSethAbleForMarried;
  } else if (CheckFileOf(s, m, own) == q.current && AsSpouseNumber(CheckFileOf(s, m, other)) == q.requested) {
    code = violet ? LeaveVioletForSethAblesWife : LeaveSethAbleForVioletsHusband;
  }
  CarryOutChange(s, m, q, code);
}

}  // namespace korvax
