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

const Character kViolet{NpcKind::Violet, "Violet", "MARRAGE.DAT", &Session::VioletPath,
                        &Session::VioletSpouse, Slot::VioletSpouse, CheckVioletFile};
const Character kSethAble{NpcKind::SethAble, "Seth Able", "MARBARD.DAT", &Session::BardPath,
                          &Session::BardSpouse, Slot::BardSpouse, CheckBardFile};

const Character* CharacterOf(NpcKind npc) {
  switch (npc) {
    case NpcKind::Violet: return &kViolet;
    case NpcKind::SethAble: return &kSethAble;
    case NpcKind::None: break;
  }
  return nullptr;
}

std::string Nick(const PlayerRecord& r) { return r.Text(field::Nickname); }

void Divorced(PlayerRecord& r) {
  r.Set(field::Charm, r.Get(field::Charm) / 2);
  r.Set(field::MarriedTo, -1);
}

void DivorceCurrentFromPlayer(Session& s, RecordNumber a, RecordNumber b) {
  ReadSlot(s, b, Slot::Spouse);
  PlayerRecord& spouse = s.InSlot(Slot::Spouse);
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(s.CurrentPlayer);
  Divorced(spouse);
  WriteSlot(s, b, Slot::Spouse);
  SaveCurrentPlayer(s);
}

void DivorceTwoPlayers(Session& s, RecordNumber a, RecordNumber b) {
  ReadSlot(s, a, Slot::DivorceA);
  ReadSlot(s, b, Slot::DivorceB);
  const std::string nameA = Nick(s.InSlot(Slot::DivorceA));
  const std::string nameB = Nick(s.InSlot(Slot::DivorceB));
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(s.InSlot(Slot::DivorceA));
  Divorced(s.InSlot(Slot::DivorceB));
  WriteSlot(s, a, Slot::DivorceA);
  WriteSlot(s, b, Slot::DivorceB);
  // The record just written is the current player's own when the command
  // divorces it before a new marriage; the buffer must not write it back
  // unchanged.
  if (a == s.CurrentIndex || b == s.CurrentIndex) Divorced(s.CurrentPlayer);
  SaveCurrentPlayer(s);
}

// The character's name stands in for party B; it gets no mail.
void DivorcePlayerFromNpc(Session& s, PlayerRecord& player, RecordNumber a, RecordNumber b,
                          const Character& npc) {
  const std::string nameA = Nick(player);
  DeleteFileIfPresent(s, s.*npc.path);
  NewsDivorce(s, nameA, npc.name);
  MailDivorceNotice(s, a, nameA, b, npc.name);
  Divorced(player);
}

}  // namespace

const Character& Violet() { return kViolet; }
const Character& SethAble() { return kSethAble; }

void ApplyDivorce(Session& s, RecordNumber a, RecordNumber b, DivorceCase divorceCase, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  switch (divorceCase) {
    case DivorceCase::CurrentFromPlayer: DivorceCurrentFromPlayer(s, a, b); break;
    case DivorceCase::RequestedFromSpouse:
    case DivorceCase::CurrentFromSpouse:
    case DivorceCase::BothFromSpouses: DivorceTwoPlayers(s, a, b); break;
    case DivorceCase::CurrentFromNpc:
      if (!character) break;
      DivorcePlayerFromNpc(s, s.CurrentPlayer, a, b, *character);
      SaveCurrentPlayer(s);
      break;
    case DivorceCase::OtherFromNpc:
      if (!character) break;
      ReadSlot(s, a, Slot::SecondParty);
      DivorcePlayerFromNpc(s, s.InSlot(Slot::SecondParty), a, b, *character);
      WriteSlot(s, a, Slot::SecondParty);
      SaveCurrentPlayer(s);
      break;
    default: break;
  }
}

void ConfirmPlayerDivorce(Session& s, RecordNumber a, RecordNumber b) {
  const std::string question =
      StripCodes(s, "Okay to divorce " + Nick(s.CurrentPlayer) + " from " + Nick(s.InSlot(Slot::Spouse))) + "?";
  if (AskYesNo(s, " Divorce Players Now?: ", question) != 1) {
    ShowMessage(s, " Divorce Update Info: ", "Changes aborted");
    return;
  }
  if (!MarriageFilesAllow(s, {a, DivorceMailTo(b, s.InSlot(Slot::Spouse))}, {})) return;
  ChangeScope change(s, "divorced " + Nick(s.CurrentPlayer) + " (#" + NumberText(a) + ") from " +
                     Nick(s.InSlot(Slot::Spouse)) + " (#" + NumberText(b) + ")");
  ApplyDivorce(s, a, b, DivorceCase::CurrentFromPlayer, NpcKind::None);
  change.Commit();
  ShowMessage(s, " Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  ShowMessage(s, " Player/Spouse Charm Change: ", "Charm points dropped by 50% for Player and former Spouse.");
  RedrawMainScreen(s);
}

void DivorceFromNpc(Session& s, RecordNumber player, Divorcee who, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  if (!character) return;
  const bool current = who == Divorcee::Current;
  ApplyDivorce(s, player, 0, current ? DivorceCase::CurrentFromNpc : DivorceCase::OtherFromNpc, npc);
  ShowMessage(s, " NPC Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  const std::string name = Nick(current ? s.CurrentPlayer : s.InSlot(Slot::SecondParty));
  ShowMessage(s, " Player Charm Change: ", "Charm points of " + name + " dropped by 50%.");
  const std::string path = GameFilePath(s, character->fileName);
  DeleteFileIfPresent(s, path);
  if (FileExists(path)) ShowMessage(s, " NPC Divorce Failure: ", "Failed to erase NPC file!");
  RedrawMainScreen(s);
  ShowMessage(s, "NPC Divorce Info: ", std::string(character->fileName) + " file has been deleted.");
}

void MarryPlayers(Session& s, RecordNumber a, RecordNumber b, ChangeCode code) {
  ReadSlot(s, b, Slot::Spouse);
  if (s.SameSexFlag && !SameSexWarning(s, code)) return;
  PlayerRecord& spouse = s.InSlot(Slot::Spouse);
  s.CurrentPlayer.Set(field::MarriedTo, b);
  SaveCurrentPlayer(s);
  spouse.Set(field::MarriedTo, a);
  WriteSlot(s, b, Slot::Spouse);
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  MailWeddingNotice(s, a, nameA, b, nameB);
  NewsMarriage(s, nameA, nameB);
  RedrawMainScreen(s);
}

void MarryNpc(Session& s, RecordNumber a) {
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  if (sex != kMale && sex != kFemale) {
    ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
    return;
  }
  const Character& npc = sex == kMale ? kViolet : kSethAble;
  const std::string path = GameFilePath(s, npc.fileName);
  if (!CreateNewFile(s, path, NumberText(s.CurrentIndex) + "\r\n")) return;
  s.CurrentPlayer.Set(field::MarriedTo, -1);
  SaveCurrentPlayer(s);
  const std::string name = Nick(s.CurrentPlayer);
  MailNpcWeddingNotice(s, a, name, npc.name);
  NewsMarriage(s, name, npc.name);
  RedrawMainScreen(s);
  ShowMessage(s, " Marriage Info: ", name + " is now married to " + std::string(npc.name) + "!");
  s.*npc.spouse = s.CurrentIndex;
}

std::optional<FormerSpouse> FormerSpouseOf(Session& s, RecordNumber player) {
  s.PlayerPath = PlayerFilePath(s);
  PlayerRecord divorcee;
  ReadPlayerRecord(s, player, divorcee);
  const std::int32_t spouse = divorcee.Get(field::MarriedTo);
  if (spouse < 0 || spouse >= EditableRecords(s) || spouse == player || spouse == s.CurrentIndex) {
    return std::nullopt;
  }
  FormerSpouse former{static_cast<RecordNumber>(spouse), {}};
  ReadPlayerRecord(s, spouse, former.record);
  if (former.record.Get(field::MarriedTo) != player) return std::nullopt;
  return former;
}

bool DivorceFormerSpouse(Session& s, RecordNumber player, RecordNumber spouse) {
  ReadSlot(s, spouse, Slot::DivorceB);
  PlayerRecord& former = s.InSlot(Slot::DivorceB);
  if (former.Get(field::MarriedTo) != player) return false;
  ReadSlot(s, player, Slot::DivorceA);
  const std::string nameA = Nick(s.InSlot(Slot::DivorceA));
  const std::string nameB = Nick(former);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, player, nameA, spouse, nameB);
  Divorced(former);
  WriteSlot(s, spouse, Slot::DivorceB);
  return true;
}

bool MarriageFilesAllow(Session& s, const std::vector<std::optional<RecordNumber>>& mailed,
                        const std::vector<const Character*>& deleted, const std::vector<const Character*>& created) {
  std::vector<PlannedFile> files{{PlayerFilePath(s), PlannedFile::Use::Write},
                                 {GameFilePath(s, "LOGNOW.TXT"), PlannedFile::Use::Write}};
  for (const std::optional<RecordNumber>& n : mailed) {
    if (n) files.push_back({GameFilePath(s, "mail" + NumberText(*n) + ".dat"), PlannedFile::Use::Write});
  }
  for (const Character* c : deleted) files.push_back({GameFilePath(s, c->fileName), PlannedFile::Use::Remove});
  for (const Character* c : created) files.push_back({GameFilePath(s, c->fileName), PlannedFile::Use::Write});
  return FilesAllowChange(s, files);
}

std::optional<RecordNumber> DivorceMailTo(RecordNumber b, const PlayerRecord& record) {
  if (!DivorceNoticeReaches(record.Text(field::Nickname))) return std::nullopt;
  return b;
}

bool SameSexWarning(Session& s, ChangeCode code) {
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
  const std::string name = slot ? Nick(s.InSlot(*slot)) : "Error Condition";
  const std::string text = StripCodes(s, Nick(s.CurrentPlayer) + " is the same Sex type as " + name +
                                             "! |This would be a Same-Sex Marriage? ||Proceed?");
  return AskYesNo(s, " Warning! ", text) == 1;
}

}  // namespace korvax
