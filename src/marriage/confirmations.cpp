/*
 * Words the two questions that come before a marriage change and turns the operator's answers into
 * 1 or 0. Each question has a table of templates keyed by change code; the code picks a template,
 * its % marks are filled in, and the finished text goes to a dialog. The names come from the
 * shared marriage state, so the spouse slots and the characters' spouse numbers have to be filled
 * before either question is asked. A code with no entry in a table opens no dialog and gives the
 * same 0 as a refusal.
 */
#include "marriage/confirmations.h"

#include <map>
#include <string>

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/married_to.h"

namespace korvax {
namespace {

using enum ChangeCode;

// The texts are written with stand-ins for the names: %C the current
// player, %1 to %8 the player in that spouse slot, %F the Married To display
// of the current player, %V and %B the numbers of the players married to
// Violet and to Seth Able. "|" breaks the line in the dialog.
const std::map<ChangeCode, std::string> kWarnings = {
    {MarryMarried, "%C is not Married, however |%2 is already Married to %3! || Proceed?"},
    {DivorceViolet, "%C is currently Married to Violet! ||Proceed with divorce of Violet?"},
    {DivorceSethAble, "%C is currently Married to Seth Able! ||Proceed with divorce of Seth Able?"},
    {LeaveSpouseForUnmarried, "%C is currently Married to %1! |%3 is not Married at this time. || Proceed?"},
    {LeaveSpouseForMarried, "%C is currently Married to %1! |%3 is currently Married to %4! || Proceed?"},
    {LeaveSpouseForFreeViolet, "%C is currently Married to %1! |And Violet is not Married at this time. || Proceed?"},
    {LeaveSpouseForFreeSethAble,
     "%C is currently Married to %1! |And Seth Able is not Married at this time. || Proceed?"},
    {LeaveVioletForUnmarried,
     "%C is currently Married to Violet! |And %3 is not married to anyone. ||Proceed with Divorce from Violet?"},
    {LeaveSethAbleForUnmarried, "%C is currently Married to Seth Able! |And %3 is not married to anyone. "
         "||Proceed with Divorce from Seth Able?"},
    {LeaveVioletForMarried, "%C is currently Married to Violet! |%3 is currently Married to %4! "
         "||Proceed with Divorce of Violet, then create Player Marriage?"},
    {LeaveSethAbleForMarried, "%C is currently Married to Seth Able! |%3 is currently Married to %4! "
         "||Proceed with Divorce of Seth Able, then create Player Marriage?"},
    {LeaveSpouseForMarriedViolet, "%C will be Divorced from player #%F|Violet will be divorced from player #%V %7! "
         "||%C will be Married to Violet! ||Proceed?"},
    {LeaveSpouseForMarriedSethAble,
     "%C will be Divorced from player #%F|Seth Able will be divorced from player #%B %8! "
         "||%C will be Married to Seth Able! ||Proceed?"},
    {LeaveVioletForSethAblesWife, "%C will be Divorced from Violet! |%2 will be Divorced from Seth Able! "
         "||%C will be Married to %2! ||Proceed?"},
    {LeaveSethAbleForVioletsHusband, "%C will be Divorced from Seth Able! |%2 will be Divorced from Violet! "
         "||%C will be Married to %2! ||Proceed?"},
    {MarryVioletsHusband, "%C is not Married, however |%7 is already Married to Violet! || Proceed?"},
    {MarrySethAblesWife, "%C is not Married, however |%8 is already Married to Seth Able! || Proceed?"},
    {LeaveSpouseForVioletsHusband, "%C is currently Married to %2! |%3 is currently Married to Violet! "
         "||Proceed with both Divorces, then create new Player Marriage?"},
    {LeaveSpouseForSethAblesWife, "%C is currently Married to %2! |%3 is currently Married to Seth Able! "
         "||Proceed with both Divorces, then create new Player Marriage?"},
    {MarryMarriedViolet, "Violet will be Divorced from %7! ||%C will be Married to Violet! ||Proceed?"},
    {MarryMarriedSethAble, "Seth Able will be Divorced from %8! ||%C will be Married to Seth Able! ||Proceed?"},
};

// These three endings stand before the summary table because its entries are joined from them
// while the program starts. Objects of one source file are built in the order they are written, so
// a table placed above them would copy strings not yet built.
const std::string kSave = "Select OK to save (default) or Cancel to ABORT!";
// Brings its own line break: a summary ending in "! |" plus this text gives "! ||Select OK", the
// same blank line that the "||" before the other two endings makes.
const std::string kProceed = "|Select OK to proceed (default) or Cancel to ABORT!";
const std::string kContinue = "Select OK to continue (default) or Cancel to ABORT!";

// The digits follow the slots filled for each kind of change, so one digit does not mean the same
// person throughout. The current player's spouse is %1 in LeaveSpouseForUnmarried but %2 in
// LeaveSpouseForVioletsHusband, and the requested player is %2 in MarryMarried but %3 in both of
// those. A new entry must use the slots its own change fills, and the same ones as its warning.
const std::map<ChangeCode, std::string> kSummaries = {
    {MarryMarried, "%2 will be Divorced from %3|%C will be Married to %2! ||" + kSave},
    {DivorceViolet, "%C will be Divorced from Violet! |" + kProceed},
    {DivorceSethAble, "%C will be Divorced from Seth Able! |" + kProceed},
    {LeaveSpouseForUnmarried, "%C will be Divorced from %1! |%C will be Married to %3! ||" + kSave},
    {LeaveSpouseForMarried,
     "%C will be Divorced from %1! |%3 will be Divorced from %4! ||%C will be Married to %3! ||" + kSave},
    {LeaveSpouseForFreeViolet, "%C will be Divorced from %1.|%C will be Married to Violet! ||" + kSave},
    {LeaveSpouseForFreeSethAble, "%C will be Divorced from %1.|%C will be Married to Seth Able! ||" + kSave},
    {MarryFreeViolet, "%C will be Married to Violet! ||" + kSave},
    {MarryFreeSethAble, "%C will be Married to Seth Able! ||" + kSave},
    {LeaveVioletForUnmarried, "%C will be Divorced from Violet! |%C will be Married to %3! ||" + kProceed},
    {LeaveSethAbleForUnmarried, "%C will be Divorced from Seth Able! |%C will be Married to %3! ||" + kProceed},
    {LeaveVioletForMarried,
     "%C will be Divorced from Violet! |%3 will be Divorced from %4! ||%C will be Married to %3! |" + kProceed},
    {LeaveSethAbleForMarried,
     "%C will be Divorced from Seth Able! |%3 will be Divorced from %4! ||%C will be Married to %3! |" + kProceed},
    {LeaveSpouseForMarriedViolet, "%C will be Divorced from player #%F! |Violet will be divorced from player #%V %7! "
         "||%C will be Married to Violet! ||" + kSave},
    {LeaveSpouseForMarriedSethAble,
     "%C will be Divorced from player #%F! |Seth Able will be divorced from player #%B %8! "
         "||%C will be Married to Seth Able! ||" + kSave},
    {LeaveVioletForSethAblesWife,
     "%C will be Divorced from Violet! |%2 will be Divorced from Seth Able! ||%C will be Married to %2! |" +
             kProceed},
    {LeaveSethAbleForVioletsHusband,
     "%C will be Divorced from Seth Able! |%2 will be Divorced from Violet! ||%C will be Married to %2! |" +
             kProceed},
    {MarryVioletsHusband, "%7 will be Divorced from Violet! |%C will be Married to %7! ||" + kSave},
    {MarrySethAblesWife, "%8 will be Divorced from Seth Able! |%C will be Married to %8! ||" + kSave},
    {LeaveSpouseForVioletsHusband,
     "%C will be Divorced from %2! |%3 will be Divorced from Violet! ||%C will be Married to %3! |" + kProceed},
    {LeaveSpouseForSethAblesWife,
     "%C will be Divorced from %2! |%3 will be Divorced from Seth Able! ||%C will be Married to %3! |" + kProceed},
    {MarryMarriedViolet, "Violet will be Divorced from %7! ||%C will be Married to Violet! ||" + kContinue},
    {MarryMarriedSethAble, "Seth Able will be Divorced from %8! ||%C will be Married to Seth Able! ||" + kContinue},
};

// Gives the text for the one character after a "%". A character that is no known mark comes back
// as itself, so "%%" yields a single "%" and "%9" yields "9".
std::string Piece(Session& s, MarriageState& m, char key) {
  switch (key) {
    case 'C': return s.CurrentPlayer.Text(field::Nickname);
    // Not a plain lookup: it runs the Married To check again, which reads the current player's
    // spouse into slot 1 and hides the cursor. The templates that use %F have no %1, so the reload
    // does not alter another name in the same text.
    case 'F': return CheckedMarriedToText(s, m);
    // Takes the number the last file check stored, without looking at the file again; with no
    // spouse stored it prints -1.
    case 'V': return NumberText(AsSpouseNumber(m.VioletSpouse).Value());
    case 'B': return NumberText(AsSpouseNumber(m.BardSpouse).Value());
    default: break;
  }
  // The range test keeps the index inside the nine-element array and off its unused element 0: '3'
  // minus '0' is 3, slot 3.
  if (key >= '1' && key <= '8') return m.SpouseSlot[static_cast<std::size_t>(key - '0')].Text(field::Nickname);
  return std::string(1, key);
}

// One pass over the template, so a name holding "%" stays as it is. The
// whole text is cut to the longest text a dialog takes before its codes are
// removed.
std::string Expand(Session& s, MarriageState& m, std::string_view pattern) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "%" that ends the template has no mark after it and is copied as it is, instead of reading
    // past the end.
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      // Steps onto the mark here, and the loop's own step then passes it: for "%C is", the "%" at
      // 0 takes the C at 1 and copying goes on with the blank at 2.
      text += Piece(s, m, pattern[++i]);
    } else {
      text += pattern[i];
    }
  }
  // Overlong text loses its end, so long names cost part of the closing question, not the names at
  // the front. Codes count toward the limit because they are removed after the cut.
  return StripCodes(s, text.substr(0, kMaxText));
}

}  // namespace

// A 0 does not tell a No from a question that was not asked: MarryFreeViolet and MarryFreeSethAble
// have a summary but no warning, so a caller has to know which codes are asked here.
std::uint8_t ExplainMarriageChange(Session& s, MarriageState& m, ChangeCode code) {
  auto found = kWarnings.find(code);
  if (found == kWarnings.end()) return 0;
  // The text is complete before the dialog opens, so any file check that %F sets off has finished
  // by then.
  return AskYesNo(s, " Warning! ", Expand(s, m, found->second)) == 1 ? 1 : 0;
}

// Fills its template afresh instead of reusing the warning's names, so a slot reloaded between the
// two questions shows here with its new content.
std::uint8_t SummarizeMarriageChange(Session& s, MarriageState& m, ChangeCode code) {
  auto found = kSummaries.find(code);
  if (found == kSummaries.end()) return 0;
  return AskOkCancel(s, " Here's the Marriage Status Summary! ", Expand(s, m, found->second)) == 1 ? 1 : 0;
}

}  // namespace korvax
