/*
 * Carries out marriages and divorces, whether between two players or between a player and Violet
 * or Seth Able. ApplyDivorce picks a helper by case; the helper reads the parties into slots of
 * MarriageState, sends news and mail, then changes the records. The current player lives in
 * s.CurrentPlayer rather than in a slot and is written by SaveCurrentPlayer. A marriage to a
 * character exists as that character's file, which MarryNpc creates and a divorce deletes.
 * MarriageFilesAllow and DivorceMailTo serve the check that has to come before the first write.
 */
#include "marriage/operations.h"

#include "playerdb/game_files.h"
#include "console/change_preflight.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/npc_files.h"
#include "notices/notices.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "session/redraw.h"

namespace korvax {
namespace {

std::string Nick(const PlayerRecord& r) { return r.Text(field::Nickname); }

// Works on the buffer alone, so the caller must still write the record. The division drops the
// remainder: Charm 101 becomes 50, and 1 becomes 0. MarriedTo gets -1 because 0 is itself a record
// number.
void Divorced(PlayerRecord& r) {
  r.Set(field::Charm, r.Get(field::Charm) / 2);
  r.Set(field::MarriedTo, -1);
}

// Here a must be the current player's own number: it picks the mail file, while the record changed
// is s.CurrentPlayer.
void DivorceCurrentFromPlayer(Session& s, MarriageState& m, RecordNumber a, RecordNumber b) {
  ReadSlot(s, m, b, Slot::Spouse);
  PlayerRecord& spouse = m.InSlot(Slot::Spouse);
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(s.CurrentPlayer);
  Divorced(spouse);
  WriteSlot(s, m, b, Slot::Spouse);
  SaveCurrentPlayer(s);
}

// The two parties get a slot each, since both records must be in memory together for the names and
// the later writes.
void DivorceTwoPlayers(Session& s, MarriageState& m, RecordNumber a, RecordNumber b) {
  ReadSlot(s, m, a, Slot::DivorceA);
  ReadSlot(s, m, b, Slot::DivorceB);
  const std::string nameA = Nick(m.InSlot(Slot::DivorceA));
  const std::string nameB = Nick(m.InSlot(Slot::DivorceB));
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(m.InSlot(Slot::DivorceA));
  Divorced(m.InSlot(Slot::DivorceB));
  WriteSlot(s, m, a, Slot::DivorceA);
  WriteSlot(s, m, b, Slot::DivorceB);
  // The record just written is the current player's own when the command
  // divorces it before a new marriage; the buffer must not write it back
  // unchanged.
  if (a == s.CurrentIndex || b == s.CurrentIndex) Divorced(s.CurrentPlayer);
  // Runs even when the current player is neither party, which is why the buffer had to be brought
  // into line first.
  SaveCurrentPlayer(s);
}

// The character's name stands in for party B; it gets no mail.
void DivorcePlayerFromNpc(Session& s, PlayerRecord& player, RecordNumber a, RecordNumber b,
                          const Character& npc) {
  // Changes the player in its buffer; ApplyDivorce writes the record afterwards.
  const std::string nameA = Nick(player);
  DeleteFileIfPresent(s, s.Paths.Of(npc));
  NewsDivorce(s, nameA, npc.name);
  // The number b never reaches a file name, because a character's name makes MailDivorceNotice
  // stop after the first letter. DivorceFromNpc can therefore pass 0 without a letter going to
  // record 0.
  MailDivorceNotice(s, a, nameA, b, npc.name);
  Divorced(player);
}

}  // namespace

// The player cases never look at character, so ConfirmPlayerDivorce can pass NpcKind::None. The
// two character cases do nothing when it is null.
void ApplyDivorce(Session& s, MarriageState& m, RecordNumber a, RecordNumber b, DivorceCase divorceCase, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  switch (divorceCase) {
    case DivorceCase::CurrentFromPlayer: DivorceCurrentFromPlayer(s, m, a, b); break;
    case DivorceCase::RequestedFromSpouse:
    case DivorceCase::CurrentFromSpouse:
    case DivorceCase::BothFromSpouses: DivorceTwoPlayers(s, m, a, b); break;
    case DivorceCase::CurrentFromNpc:
      if (!character) break;
      DivorcePlayerFromNpc(s, s.CurrentPlayer, a, b, *character);
      SaveCurrentPlayer(s);
      break;
    case DivorceCase::OtherFromNpc:
      if (!character) break;
      // DivorceFromNpc takes the name for its message from this slot after the call, so the record
      // must stay in SecondParty.
      ReadSlot(s, m, a, Slot::SecondParty);
      DivorcePlayerFromNpc(s, m.InSlot(Slot::SecondParty), a, b, *character);
      WriteSlot(s, m, a, Slot::SecondParty);
      SaveCurrentPlayer(s);
      break;
    default: break;
  }
}

void ConfirmPlayerDivorce(Session& s, MarriageState& m, RecordNumber a, RecordNumber b) {
  const std::string question =
      StripCodes(s, "Okay to divorce " + Nick(s.CurrentPlayer) + " from " + Nick(m.InSlot(Slot::Spouse))) + "?";
  // An answer other than 1 counts as a refusal, and nothing has been written yet.
  if (AskYesNo(s, " Divorce Players Now?: ", question) != 1) {
    ShowMessage(s, " Divorce Update Info: ", "Changes aborted");
    return;
  }
  // Asked after the Yes and before the change is opened, so a refusal leaves the game files as
  // they were. No character's file is involved, hence the empty list.
  if (!MarriageFilesAllow(s, {a, DivorceMailTo(b, m.InSlot(Slot::Spouse))}, {})) return;
  ChangeScope change(s, "divorced " + Nick(s.CurrentPlayer) + " (#" + NumberText(a.Value()) + ") from " +
                     Nick(m.InSlot(Slot::Spouse)) + " (#" + NumberText(b.Value()) + ")");
  ApplyDivorce(s, m, a, b, DivorceCase::CurrentFromPlayer, NpcKind::None);
  // Reached when ApplyDivorce has returned normally; an exception from a write skips the commit
  // and the success messages.
  change.Commit();
  ShowMessage(s, " Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  ShowMessage(s, " Player/Spouse Charm Change: ", "Charm points dropped by 50% for Player and former Spouse.");
  RedrawMainScreen(s);
}

void DivorceFromNpc(Session& s, MarriageState& m, RecordNumber player, Divorcee who, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  if (!character) return;
  const bool current = who == Divorcee::Current;
  ApplyDivorce(s, m, player, RecordNumber(0), current ? DivorceCase::CurrentFromNpc : DivorceCase::OtherFromNpc, npc);
  ShowMessage(s, " NPC Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  // Must follow ApplyDivorce, which fills SecondParty; read earlier, the slot could still hold
  // some other player.
  const std::string name = Nick(current ? s.CurrentPlayer : m.InSlot(Slot::SecondParty));
  ShowMessage(s, " Player Charm Change: ", "Charm points of " + name + " dropped by 50%.");
  const std::string path = s.Paths.Of(*character);
  // DivorcePlayerFromNpc has already tried this deletion. The second try and the test after it
  // catch a file that is still in place.
  DeleteFileIfPresent(s, path);
  if (FileExists(path)) ShowMessage(s, " NPC Divorce Failure: ", "Failed to erase NPC file!");
  RedrawMainScreen(s);
  ShowMessage(s, "NPC Divorce Info: ", std::string(character->fileName) + " file has been deleted.");
}

void MarryPlayers(Session& s, MarriageState& m, RecordNumber a, RecordNumber b, ChangeCode code) {
  ReadSlot(s, m, b, Slot::Spouse);
  // ReadSlot has just set SameSexFlag for b, so the test cannot move above it. A refusal returns
  // before either record is changed.
  if (m.SameSexFlag && !SameSexWarning(s, m, code)) return;
  PlayerRecord& spouse = m.InSlot(Slot::Spouse);
  // Each record ends up naming the other: with a 3 and b 7, record 3 holds 7 and record 7 holds 3.
  // FormerSpouseOf relies on this pairing.
  s.CurrentPlayer.Set(field::MarriedTo, b.Value());
  SaveCurrentPlayer(s);
  spouse.Set(field::MarriedTo, a.Value());
  WriteSlot(s, m, b, Slot::Spouse);
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  MailWeddingNotice(s, a, nameA, b, nameB);
  NewsMarriage(s, nameA, nameB);
  RedrawMainScreen(s);
}

void MarryNpc(Session& s, MarriageState& m, RecordNumber a) {
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  if (sex != kMale && sex != kFemale) {
    ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
    return;
  }
  // The sex is known to be one of the two values by now, so whoever does not match Violet's
  // spouseSex goes to Seth Able.
  const Character& npc = sex == kViolet.spouseSex ? kViolet : kSethAble;
  const std::string path = s.Paths.Of(npc);
  // The file holds the player's record number as text, so record 12 gives "12" and CR LF. It comes
  // before the other writes: when it cannot be created, the player's record, the mail and the news
  // stay untouched.
  if (!CreateNewFile(s, path, NumberText(s.CurrentIndex.Value()) + "\r\n")) return;
  // MarriedTo can name a player's record but not a character, so it is set to nobody and the file
  // alone tells of the marriage.
  s.CurrentPlayer.Set(field::MarriedTo, kNobody.Value());
  SaveCurrentPlayer(s);
  const std::string name = Nick(s.CurrentPlayer);
  MailNpcWeddingNotice(s, a, name, npc.name);
  NewsMarriage(s, name, npc.name);
  RedrawMainScreen(s);
  ShowMessage(s, " Marriage Info: ", name + " is now married to " + std::string(npc.name) + "!");
  // Keeps the state in memory in step with the file just created.
  m.SpouseOf(npc) = s.CurrentIndex;
}

// Reads into local records instead of slots, so looking ahead does not disturb what the slots
// hold.
std::optional<FormerSpouse> FormerSpouseOf(const Session& s, RecordNumber player) {
  PlayerRecord divorcee;
  ReadPlayerRecord(s, player.Value(), divorcee);
  const SpouseNumber spouse = MarriedToOf(divorcee);
  // The upper bound is exclusive: with 150 editable records, 149 passes and 150 is refused.
  if (!spouse.IsRecordNumber() || spouse.Value() >= EditableRecords(s) || spouse == SpouseNumber(player) ||
      spouse == SpouseNumber(s.CurrentIndex)) {
    return std::nullopt;
  }
  FormerSpouse former{spouse.Record(), {}};
  ReadPlayerRecord(s, spouse.Value(), former.record);
  // The marriage must be mutual. If record 5 names 9 but 9 names 2, there is no former spouse to
  // divorce.
  if (MarriedToOf(former.record) != SpouseNumber(player)) return std::nullopt;
  return former;
}

bool DivorceFormerSpouse(Session& s, MarriageState& m, RecordNumber player, RecordNumber spouse) {
  ReadSlot(s, m, spouse, Slot::DivorceB);
  PlayerRecord& former = m.InSlot(Slot::DivorceB);
  // Tested again on a fresh read, as the record may have changed since FormerSpouseOf looked. The
  // player's own MarriedTo is no use here, being cleared by the character's divorce.
  if (MarriedToOf(former) != SpouseNumber(player)) return false;
  // Read for the name in the notices; this record is not written back.
  ReadSlot(s, m, player, Slot::DivorceA);
  const std::string nameA = Nick(m.InSlot(Slot::DivorceA));
  const std::string nameB = Nick(former);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, player, nameA, spouse, nameB);
  Divorced(former);
  WriteSlot(s, m, spouse, Slot::DivorceB);
  return true;
}

bool MarriageFilesAllow(Session& s, const std::vector<std::optional<RecordNumber>>& mailed,
                        const std::vector<const Character*>& deleted, const std::vector<const Character*>& created) {
  std::vector<PlannedFile> files{{s.Paths.Player(), PlannedFile::Use::Write},
                                 {s.Paths.News(), PlannedFile::Use::Write}};
  for (const std::optional<RecordNumber>& n : mailed) {
    // An empty entry stands for a party who gets no letter, as DivorceMailTo returns for a
    // character's name.
    if (n) files.push_back({s.Paths.File(file_name::MarriageMail.Of(*n)), PlannedFile::Use::Write});
  }
  for (const Character* c : deleted) files.push_back({s.Paths.Of(*c), PlannedFile::Use::Remove});
  for (const Character* c : created) files.push_back({s.Paths.Of(*c), PlannedFile::Use::Write});
  return FilesAllowChange(s, files);
}

// Asks the same question as MailDivorceNotice, so the files checked beforehand match the letters
// then sent.
std::optional<RecordNumber> DivorceMailTo(RecordNumber b, const PlayerRecord& record) {
  if (!DivorceNoticeReaches(record.Text(field::Nickname))) return std::nullopt;
  return b;
}

// MarryPlayers fills the Spouse slot itself; for codes that use SecondParty or Requested, the
// caller must have filled that slot beforehand.
bool SameSexWarning(Session& s, MarriageState& m, ChangeCode code) {
  // The slot that holds the player to be married, for the codes that fill one.
  std::optional<Slot> slot;
  switch (code) {
    using enum ChangeCode;
    case MarryUnmarried: slot = Slot::Spouse; break;
    case MarryMarried: slot = Slot::SecondParty; break;
    case LeaveSpouseForUnmarried:
    case LeaveSpouseForMarried:
    case LeaveVioletForUnmarried:
    case LeaveSethAbleForUnmarried:
    case LeaveVioletForMarried:
    case LeaveSethAbleForMarried:
    case LeaveSpouseForVioletsHusband:
    case LeaveSpouseForSethAblesWife: slot = Slot::Requested; break;
    default: break;
  }
  // A code without a slot shows "Error Condition" where the name would stand.
  const std::string name = slot ? Nick(m.InSlot(*slot)) : "Error Condition";
  const std::string text = StripCodes(s, Nick(s.CurrentPlayer) + " is the same Sex type as " + name +
                                             "! |This would be a Same-Sex Marriage? ||Proceed?");
  return AskYesNo(s, " Warning! ", text) == 1;
}

}  // namespace korvax
