#include "marriage/operations.h"

#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/npc_files.h"
#include "notices/notices.h"
#include "platform/dos_files.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "session/redraw.h"

namespace korvax {
namespace {

const Character kViolet{NpcKind::Violet, "Violet", "MARRAGE.DAT", &Session::VioletPath,
                        &Session::VioletSpouse, 7, CheckVioletFile};
const Character kSethAble{NpcKind::SethAble, "Seth Able", "MARBARD.DAT", &Session::BardPath,
                          &Session::BardSpouse, 8, CheckBardFile};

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

void DivorceCurrentFromPlayer(Session& s, std::uint8_t a, std::uint8_t b) {
  ReadSlot(s, b, 1);
  PlayerRecord& spouse = s.SpouseSlot[1];
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(s.CurrentPlayer);
  Divorced(spouse);
  WriteSlot(s, b, 1);
  SaveCurrentPlayer(s);
}

void DivorceTwoPlayers(Session& s, std::uint8_t a, std::uint8_t b) {
  ReadSlot(s, a, 5);
  ReadSlot(s, b, 6);
  const std::string nameA = Nick(s.SpouseSlot[5]);
  const std::string nameB = Nick(s.SpouseSlot[6]);
  NewsDivorce(s, nameA, nameB);
  MailDivorceNotice(s, a, nameA, b, nameB);
  Divorced(s.SpouseSlot[5]);
  Divorced(s.SpouseSlot[6]);
  WriteSlot(s, a, 5);
  WriteSlot(s, b, 6);
  // The record just written is the current player's own when the command
  // divorces it before a new marriage; the buffer must not write it back
  // unchanged.
  if (a == s.CurrentIndex || b == s.CurrentIndex) Divorced(s.CurrentPlayer);
  SaveCurrentPlayer(s);
}

// The character's name stands in for party B; it gets no mail.
void DivorcePlayerFromNpc(Session& s, PlayerRecord& player, std::uint8_t a, std::uint8_t b,
                          const Character& npc) {
  const std::string nameA = Nick(player);
  DeleteFileIfPresent(s.*npc.path);
  NewsDivorce(s, nameA, npc.name);
  MailDivorceNotice(s, a, nameA, b, npc.name);
  Divorced(player);
}

}  // namespace

const Character& Violet() { return kViolet; }
const Character& SethAble() { return kSethAble; }

void ApplyDivorce(Session& s, std::uint8_t a, std::uint8_t b, std::uint8_t divorceCase, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  switch (divorceCase) {
    case 1: DivorceCurrentFromPlayer(s, a, b); break;
    case 2:
    case 5:
    case 6: DivorceTwoPlayers(s, a, b); break;
    case 3:
      if (!character) break;
      DivorcePlayerFromNpc(s, s.CurrentPlayer, a, b, *character);
      SaveCurrentPlayer(s);
      break;
    case 4:
      if (!character) break;
      ReadSlot(s, a, 2);
      DivorcePlayerFromNpc(s, s.SpouseSlot[2], a, b, *character);
      WriteSlot(s, a, 2);
      SaveCurrentPlayer(s);
      break;
    default: break;
  }
}

void ConfirmPlayerDivorce(Session& s, std::uint8_t a, std::uint8_t b) {
  const std::string question =
      StripCodes(s, "Okay to divorce " + Nick(s.CurrentPlayer) + " from " + Nick(s.SpouseSlot[1])) + "?";
  if (AskYesNo(s, " Divorce Players Now?: ", question) != 1) {
    ShowMessage(s, " Divorce Update Info: ", "Changes aborted");
    return;
  }
  ApplyDivorce(s, a, b, 1, NpcKind::None);
  ShowMessage(s, " Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  ShowMessage(s, " Player/Spouse Charm Change: ", "Charm points dropped by 50% for Player and former Spouse.");
  RedrawMainScreen(s);
}

void DivorceFromNpc(Session& s, std::uint8_t player, Divorcee who, NpcKind npc) {
  const Character* character = CharacterOf(npc);
  if (!character) return;
  const bool current = who == Divorcee::Current;
  ApplyDivorce(s, player, 0, current ? 3 : 4, npc);
  ShowMessage(s, " NPC Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!");
  const std::string name = Nick(current ? s.CurrentPlayer : s.SpouseSlot[2]);
  ShowMessage(s, " Player Charm Change: ", "Charm points of " + name + " dropped by 50%.");
  const std::string path = GameFilePath(s, character->fileName);
  DeleteFileIfPresent(path);
  if (FileExists(path)) ShowMessage(s, " NPC Divorce Failure: ", "Failed to erase NPC file!");
  RedrawMainScreen(s);
  ShowMessage(s, "NPC Divorce Info: ", std::string(character->fileName) + " file has been deleted.");
}

void MarryPlayers(Session& s, std::uint8_t a, std::uint8_t b, ChangeCode code) {
  ReadSlot(s, b, 1);
  if (s.SameSexFlag && !SameSexWarning(s, code)) return;
  PlayerRecord& spouse = s.SpouseSlot[1];
  s.CurrentPlayer.Set(field::MarriedTo, b);
  SaveCurrentPlayer(s);
  spouse.Set(field::MarriedTo, a);
  WriteSlot(s, b, 1);
  const std::string nameA = Nick(s.CurrentPlayer);
  const std::string nameB = Nick(spouse);
  MailWeddingNotice(s, a, nameA, b, nameB);
  NewsMarriage(s, nameA, nameB);
  RedrawMainScreen(s);
}

void MarryNpc(Session& s, std::uint8_t a) {
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  if (sex != kMale && sex != kFemale) {
    ShowMessage(s, "Advisory:", " This situation is not handled by Korvax.");
    return;
  }
  const Character& npc = sex == kMale ? kViolet : kSethAble;
  const std::string path = GameFilePath(s, npc.fileName);
  if (FileExists(path)) return;
  LockGuard lock(path);
  DosWriteNewFile(path, NumberText(s.CurrentIndex) + "\r\n");
  lock.Release();
  s.CurrentPlayer.Set(field::MarriedTo, -1);
  SaveCurrentPlayer(s);
  const std::string name = Nick(s.CurrentPlayer);
  MailNpcWeddingNotice(s, a, name, npc.name);
  NewsMarriage(s, name, npc.name);
  RedrawMainScreen(s);
  ShowMessage(s, " Marriage Info: ", name + " is now married to " + std::string(npc.name) + "!");
  s.*npc.spouse = s.CurrentIndex;
}

bool SameSexWarning(Session& s, ChangeCode code) {
  int slot = 0;
  switch (code) {
    case 1: slot = 1; break;
    case 2: slot = 2; break;
    case 5: case 6: case 11: case 12: case 13: case 14: case 21: case 22: slot = 3; break;
    default: break;
  }
  const std::string name = slot ? Nick(s.SpouseSlot[static_cast<std::size_t>(slot)]) : "Error Condition";
  const std::string text = StripCodes(s, Nick(s.CurrentPlayer) + " is the same Sex type as " + name +
                                             "! |This would be a Same-Sex Marriage? ||Proceed?");
  return AskYesNo(s, " Warning! ", text) == 1;
}

}  // namespace korvax
