#include "marriage/confirmations.h"

#include <map>
#include <string>

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "marriage/married_to.h"

namespace korvax {
namespace {

// The texts are written with stand-ins for the names: %C the current
// player, %1 to %8 the player in that spouse slot, %F the Married To display
// of the current player, %V and %B the numbers of the players married to
// Violet and to Seth Able. "|" breaks the line in the dialog.
const std::map<ChangeCode, std::string> kWarnings = {
    {2, "%C is not Married, however |%2 is already Married to %3! || Proceed?"},
    {3, "%C is currently Married to Violet! ||Proceed with divorce of Violet?"},
    {4, "%C is currently Married to Seth Able! ||Proceed with divorce of Seth Able?"},
    {5, "%C is currently Married to %1! |%3 is not Married at this time. || Proceed?"},
    {6, "%C is currently Married to %1! |%3 is currently Married to %4! || Proceed?"},
    {7, "%C is currently Married to %1! |And Violet is not Married at this time. || Proceed?"},
    {8, "%C is currently Married to %1! |And Seth Able is not Married at this time. || Proceed?"},
    {11, "%C is currently Married to Violet! |And %3 is not married to anyone. ||Proceed with Divorce from Violet?"},
    {12, "%C is currently Married to Seth Able! |And %3 is not married to anyone. "
         "||Proceed with Divorce from Seth Able?"},
    {13, "%C is currently Married to Violet! |%3 is currently Married to %4! "
         "||Proceed with Divorce of Violet, then create Player Marriage?"},
    {14, "%C is currently Married to Seth Able! |%3 is currently Married to %4! "
         "||Proceed with Divorce of Seth Able, then create Player Marriage?"},
    {15, "%C will be Divorced from player #%F|Violet will be divorced from player #%V %7! "
         "||%C will be Married to Violet! ||Proceed?"},
    {16, "%C will be Divorced from player #%F|Seth Able will be divorced from player #%B %8! "
         "||%C will be Married to Seth Able! ||Proceed?"},
    {17, "%C will be Divorced from Violet! |%2 will be Divorced from Seth Able! "
         "||%C will be Married to %2! ||Proceed?"},
    {18, "%C will be Divorced from Seth Able! |%2 will be Divorced from Violet! "
         "||%C will be Married to %2! ||Proceed?"},
    {19, "%C is not Married, however |%7 is already Married to Violet! || Proceed?"},
    {20, "%C is not Married, however |%8 is already Married to Seth Able! || Proceed?"},
    {21, "%C is currently Married to %2! |%3 is currently Married to Violet! "
         "||Proceed with both Divorces, then create new Player Marriage?"},
    {22, "%C is currently Married to %2! |%3 is currently Married to Seth Able! "
         "||Proceed with both Divorces, then create new Player Marriage?"},
    {23, "Violet will be Divorced from %7! ||%C will be Married to Violet! ||Proceed?"},
    {24, "Seth Able will be Divorced from %8! ||%C will be Married to Seth Able! ||Proceed?"},
};

const std::string kSave = "Select OK to save (default) or Cancel to ABORT!";
const std::string kProceed = "|Select OK to proceed (default) or Cancel to ABORT!";
const std::string kContinue = "Select OK to continue (default) or Cancel to ABORT!";

const std::map<ChangeCode, std::string> kSummaries = {
    {2, "%2 will be Divorced from %3|%C will be Married to %2! ||" + kSave},
    {3, "%C will be Divorced from Violet! |" + kProceed},
    {4, "%C will be Divorced from Seth Able! |" + kProceed},
    {5, "%C will be Divorced from %1! |%C will be Married to %3! ||" + kSave},
    {6, "%C will be Divorced from %1! |%3 will be Divorced from %4! ||%C will be Married to %3! ||" + kSave},
    {7, "%C will be Divorced from %1.|%C will be Married to Violet! ||" + kSave},
    {8, "%C will be Divorced from %1.|%C will be Married to Seth Able! ||" + kSave},
    {9, "%C will be Married to Violet! ||" + kSave},
    {10, "%C will be Married to Seth Able! ||" + kSave},
    {11, "%C will be Divorced from Violet! |%C will be Married to %3! ||" + kProceed},
    {12, "%C will be Divorced from Seth Able! |%C will be Married to %3! ||" + kProceed},
    {13, "%C will be Divorced from Violet! |%3 will be Divorced from %4! ||%C will be Married to %3! |" + kProceed},
    {14, "%C will be Divorced from Seth Able! |%3 will be Divorced from %4! ||%C will be Married to %3! |" + kProceed},
    {15, "%C will be Divorced from player #%F! |Violet will be divorced from player #%V %7! "
         "||%C will be Married to Violet! ||" + kSave},
    {16, "%C will be Divorced from player #%F! |Seth Able will be divorced from player #%B %8! "
         "||%C will be Married to Seth Able! ||" + kSave},
    {17, "%C will be Divorced from Violet! |%2 will be Divorced from Seth Able! ||%C will be Married to %2! |" +
             kProceed},
    {18, "%C will be Divorced from Seth Able! |%2 will be Divorced from Violet! ||%C will be Married to %2! |" +
             kProceed},
    {19, "%7 will be Divorced from Violet! |%C will be Married to %7! ||" + kSave},
    {20, "%8 will be Divorced from Seth Able! |%C will be Married to %8! ||" + kSave},
    {21, "%C will be Divorced from %2! |%3 will be Divorced from Violet! ||%C will be Married to %3! |" + kProceed},
    {22, "%C will be Divorced from %2! |%3 will be Divorced from Seth Able! ||%C will be Married to %3! |" + kProceed},
    {23, "Violet will be Divorced from %7! ||%C will be Married to Violet! ||" + kContinue},
    {24, "Seth Able will be Divorced from %8! ||%C will be Married to Seth Able! ||" + kContinue},
};

std::string Piece(Session& s, char key) {
  switch (key) {
    case 'C': return s.CurrentPlayer.Text(field::Nickname);
    case 'F': return MarriedToDisplay(s);
    case 'V': return NumberText(s.VioletSpouse);
    case 'B': return NumberText(s.BardSpouse);
    default: break;
  }
  if (key >= '1' && key <= '8') return s.SpouseSlot[static_cast<std::size_t>(key - '0')].Text(field::Nickname);
  return std::string(1, key);
}

// One pass over the template, so a name holding "%" stays as it is. The
// whole text is cut to the longest text a dialog takes before its codes are
// removed.
std::string Expand(Session& s, std::string_view pattern) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      text += Piece(s, pattern[++i]);
    } else {
      text += pattern[i];
    }
  }
  return StripCodes(s, text.substr(0, kMaxText));
}

}  // namespace

std::uint8_t ExplainMarriageChange(Session& s, ChangeCode code) {
  auto found = kWarnings.find(code);
  if (found == kWarnings.end()) return 0;
  return AskYesNo(s, " Warning! ", Expand(s, found->second)) == 1 ? 1 : 0;
}

std::uint8_t SummarizeMarriageChange(Session& s, ChangeCode code) {
  auto found = kSummaries.find(code);
  if (found == kSummaries.end()) return 0;
  return AskOkCancel(s, " Here's the Marriage Status Summary! ", Expand(s, found->second)) == 1 ? 1 : 0;
}

}  // namespace korvax
