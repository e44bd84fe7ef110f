#include "marriage/change_marriage.h"

#include <string>

#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/change_codes.h"
#include "marriage/married_to.h"
#include "marriage/missing_spouse.h"
#include "marriage/npc_files.h"
#include "marriage/operations.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

std::string CurrentNick(const Session& s) { return s.CurrentPlayer.Text(field::Nickname); }

// A player married to a player and to a character at once: the character's
// file gives way, as the record names the spouse. A spouse number that names
// no record is no marriage, and the character's file is kept.
void RepairDoubleMarriage(Session& s, MarriageState& m, SpouseNumber spouse, const Character& npc) {
  if (!spouse.IsRecordNumber() || NamesNoRecord(s, spouse) || CheckFileOf(s, m, npc) != s.CurrentIndex) return;
  const std::string name(npc.name);
  ShowMessage(s, " Two marriage Alert: ", "Player is Married to a Player AND to " + name + "!");
  DeleteFileIfPresent(s, s.Paths.Of(npc));
  ShowMessage(s, " Korvax Advisory:", " Invalid marriage to " + name + " deleted.");
}

// A spouse number past the end of PLAYER.DAT (or below -1) names a record
// that cannot be read. A divorce from it only clears the number: there is no
// one else to change or to tell.
void ClearMissingSpouse(Session& s, const MarriageRequest& q) {
  const std::string name = CurrentNick(s);
  s.CurrentPlayer.Set(field::MarriedTo, kNobody.Value());
  SaveCurrentPlayer(s);
  RedrawMainScreen(s);
  ShowMessage(s, " Divorce Status Info: ",
              MissingSpouseText(s, name, q.spouse) + "|" + StripCodes(s, " " + name + " is now married to nobody."));
}

}  // namespace

void NoChangeNotice(Session& s) { ShowMessage(s, " Marriage Update Info ", "No changes selected at this time"); }

void SelfMarriageNotice(Session& s) { ShowMessage(s, " Idiot Alert Info ", "Player can't marry themselves!"); }

namespace {

void RunMarriageChange(Session& s, MarriageState& m) {
  MarriageRequest q{s.CurrentIndex, MarriedToOf(s.CurrentPlayer), SpouseNumber(std::int16_t{0})};
  RepairDoubleMarriage(s, m, q.spouse, kViolet);
  RepairDoubleMarriage(s, m, q.spouse, kSethAble);
  ShowMessage(s, " Important Info ",
              "LORDCFG will really screw up marriages! This one won't as a change|to this player will also "
              "update the other player(s) to reflect the|change! The feature works like it should have all along!");
  ShowMessage(s, " Current Marriage Data ",
              StripCodes(s, CurrentNick(s) + " is Married to player: " + CheckedMarriedToText(s, m)) +
                  "||(-1 Nobody means player is not Married)");
  // A longer file's later records cannot be married or divorced: their 8-bit
  // numbers would wrap onto the first records.
  const std::int32_t count = EditableRecords(s);
  q.requested = SpouseNumber(static_cast<std::int16_t>(
      PromptNumber(s, " Marriage Change (NPCs: Seth Able/Violet)",
                   "Enter player # to Marry (-1 (Divorce), -2 (NPCs) to " + NumberText(count - 1) + ")",
                   q.spouse.Value(), kNpcRequest.Value(), count - 1)));

  if (q.requested == SpouseNumber(q.current)) return SelfMarriageNotice(s);
  if (CheckVioletFile(s, m) == q.current && q.requested == kDivorceRequest) {
    return CarryOutChange(s, m, q, ChangeCode::DivorceViolet);
  }
  if (CheckVioletFile(s, m) == q.current && q.requested.IsRecordNumber()) {
    return ChangeFromNpcToPlayer(s, m, q, true);
  }
  if (CheckBardFile(s, m) == q.current && q.requested == kDivorceRequest) {
    return CarryOutChange(s, m, q, ChangeCode::DivorceSethAble);
  }
  if (CheckBardFile(s, m) == q.current && q.requested.IsRecordNumber()) {
    return ChangeFromNpcToPlayer(s, m, q, false);
  }
  if (q.requested == q.spouse) return NoChangeNotice(s);
  if (q.requested == kDivorceRequest && NamesNoRecord(s, q.spouse)) return ClearMissingSpouse(s, q);
  // A divorce, and every change of a player married to a player, reads
  // that spouse's record first. A player married to a character reads its
  // spouse's record in no change, and came by above.
  if (RefuseMissingSpouse(s, q, true, false)) return;
  if (q.requested == kDivorceRequest) {
    return ConfirmPlayerDivorce(s, m, q.current, q.spouse.Record());
  }
  ShowMessage(s, " Marriage Update Info ", "Marrying or Changing Players!");
  const ChangeCode code = ClassifyMarriageChange(s, m, q.requested);
  if (s.DebugMode) ShowMessage(s, "Korvax Info:", " WTF Marriage Code is " + NumberText(CodeNumber(code)));
  CarryOutChange(s, m, q, code);
}

}  // namespace

Redraw ChangeMarriage(Session& s) {
  MarriageState m;
  RunMarriageChange(s, m);
  return Redraw::Nothing;
}

}  // namespace korvax
