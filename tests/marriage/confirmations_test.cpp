/*
 * Holds the warning and summary dialogs of a marriage change to their exact wording, and their
 * answers to the right return value. The fixture fills the name slots and the characters' spouses
 * by hand, so a text can be checked for any change code without a real request leading to it. Each
 * table maps code numbers to texts, and one shared loop runs every number through the function
 * under test, including those that must stay silent. A last test covers names that look like
 * placeholders.
 */
#include "marriage/confirmations.h"

#include <gtest/gtest.h>

#include <map>

#include "marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// The current player Al is married to record 3, Bob; Violet's husband is
// record 5 and Seth Able's wife record 4. The slots hold the names the
// Married To command would have put there, some with color codes that the
// dialogs must not show.
struct ConfirmationTexts : ::testing::Test {
  // The sexes are listed by record: 0 is Al, 3 is Bob, 4 is Seth Able's wife and 5 is Violet's
  // husband.
  MarriageWorld w{{kMale, kFemale, kMale, kFemale, kFemale, kMale}};
  // Names as the dialogs must show them, without color codes; the digit is the slot number. Slots
  // 5 and 6 are not filled because no text uses them.
  const std::string CUR = "Al", S1 = "Bob", S2 = "Two", S3 = "Three", S4 = "Four", S7 = "Seven", S8 = "Eight";
  // Record numbers as codes 15 and 16 print them. They have to agree with the marriage and the two
  // spouse records made in SetUp, or those texts no longer match.
  const std::string FD = "3 Bob", VN = "5", BN = "4";
  const std::string SAVE = "Select OK to save (default) or Cancel to ABORT!";
  // Unlike the other two endings, this one brings its own leading bar. A text that ends in one bar
  // therefore shows two before "Select", and codes 11 and 12, which end in two, show three.
  const std::string PROCEED = "|Select OK to proceed (default) or Cancel to ABORT!";
  const std::string CONTINUE = "Select OK to continue (default) or Cancel to ABORT!";

  // Bob's colored name is set both in his player record and in slot 1, so the code is expected to
  // be dropped wherever a text takes the name from. The code inside "Sev`!en" checks that codes
  // are removed in the middle of a name as well as at its start.
  void SetUp() override {
    w.players[0].SetText(field::Nickname, "`4Al");
    w.players[3].SetText(field::Nickname, "B`2ob");
    w.Marry(0, 3);
    w.Start(0);
    const std::pair<int, const char*> slots[] = {{1, "B`2ob"}, {2, "Two"},   {3, "`%Three"},
                                                 {4, "Four"},  {7, "Sev`!en"}, {8, "Eight"}};
    for (auto [slot, name] : slots) w.m.SpouseSlot[static_cast<std::size_t>(slot)].SetText(field::Nickname, name);
    w.m.VioletSpouse = RecordNumber(5);
    w.m.BardSpouse = RecordNumber(4);
  }

  // Odd codes are answered Yes (or OK), even ones No (or Cancel); a code
  // without a text shows nothing and gives 0.
  void CheckEveryCode(const std::map<int, std::string>& expected, std::uint8_t (*ask)(Session&, MarriageState&, ChangeCode),
                      const std::string& kind, const std::string& title, Key yes, Key no) {
    // The range runs past 24, the highest code with a text, so that numbers beyond the tables are
    // shown to be silent too.
    for (int number = 0; number < 30; ++number) {
      SCOPED_TRACE(number);
      const auto code = static_cast<ChangeCode>(number);
      // Shown expects exactly one dialog, so those of the previous code have to go first.
      w.t.dialogs.clear();
      auto text = expected.find(number);
      if (text == expected.end()) {
        // No key is queued for a silent code: nothing would read it, and it would be left to
        // answer the next code's dialog.
        EXPECT_EQ(ask(w.s, w.m, code), 0);
        EXPECT_TRUE(w.t.dialogs.empty());
        continue;
      }
      // The answer must be waiting before the call, since the dialog takes it from the console.
      // Code 3 gets the yes key and must return 1; code 4 gets the no key and must return 0.
      w.t.console.Push(number % 2 ? yes : no);
      EXPECT_EQ(ask(w.s, w.m, code), number % 2);
      EXPECT_EQ(Shown().kind, kind);
      EXPECT_EQ(Shown().title, title);
      EXPECT_EQ(Shown().text, text->second);
    }
  }

  // The single dialog the call showed.
  const DialogEvent& Shown() {
    // With one dialog in the list, the last one is sure to come from the call being checked.
    EXPECT_EQ(w.t.dialogs.size(), 1u);
    return w.t.dialogs.back();
  }
};

// Codes 9 and 10 are left out on purpose: an unmarried player marrying a free character gets no
// warning, only a summary. Texts are compared character for character, so uneven capitals and
// spacing count. Code 15, for example, must read "Al will be Divorced from player #3 Bob|Violet
// will be divorced from player #5 Seven! ||Al will be Married to Violet! ||Proceed?".
TEST_F(ConfirmationTexts, EveryWarningIsExactAndAsksYesOrNo) {
  const std::map<int, std::string> expected = {
      {2, CUR + " is not Married, however |" + S2 + " is already" + " Married to " + S3 + "! || Proceed?"},
      {3, CUR + " is currently Married to Violet! |" + "|Proceed with divorce of Violet?"},
      {4, CUR + " is currently Married to Seth Able! |" + "|Proceed with divorce of Seth Able?"},
      {5, CUR + " is currently Married to " + S1 + "! |" + S3 + " is not Married at this time. || Proceed?"},
      {6, CUR + " is currently Married to " + S1 + "! |" + S3 + " is currently Married to " + S4 + "! || Proceed?"},
      {7, CUR + " is currently Married to " + S1 + "! |" + "And Violet is not Married at this time. || Proceed?"},
      {8, CUR + " is currently Married to " + S1 + "! |" + "And Seth Able is not Married at this time. || Proceed?"},
      {11, CUR + " is currently Married to Violet! |" + "And " + S3 + " is not married to anyone. |" + "|Proceed with Divorce from Violet?"},
      {12, CUR + " is currently Married to Seth Able! |" + "And " + S3 + " is not married to anyone. |" + "|Proceed with Divorce from Seth Able?"},
      {13, CUR + " is currently Married to Violet! |" + S3 + " is currently Married to " + S4 + "! |" + "|Proceed with Divorce of Violet, then create Player Marriage?"},
      {14, CUR + " is currently Married to Seth Able! |" + S3 + " is currently Married to " + S4 + "! |" + "|Proceed with Divorce of Seth Able, then create Player Marriage?"},
      {15, CUR + " will be Divorced from player #" + FD + "|" + "Violet will be divorced from player #" + VN + " " + S7 + "! |" + "|" + CUR + " will be Married to Violet! ||Proceed?"},
      {16, CUR + " will be Divorced from player #" + FD + "|" + "Seth Able will be divorced from player #" + BN + " " + S8 + "! |" + "|" + CUR + " will be Married to Seth Able! ||Proceed?"},
      {17, CUR + " will be Divorced from Violet! |" + S2 + " will be Divorced from Seth Able! |" + "|" + CUR + " will be Married to " + S2 + "! ||Proceed?"},
      {18, CUR + " will be Divorced from Seth Able! |" + S2 + " will be Divorced from Violet! |" + "|" + CUR + " will be Married to " + S2 + "! ||Proceed?"},
      {19, CUR + " is not Married, however |" + S7 + " is already" + " Married to Violet! || Proceed?"},
      {20, CUR + " is not Married, however |" + S8 + " is already" + " Married to Seth Able! || Proceed?"},
      {21, CUR + " is currently Married to " + S2 + "! |" + S3 + " is currently Married to Violet! |" + "|Proceed with both Divorces, then create new Player Marriage?"},
      {22, CUR + " is currently Married to " + S2 + "! |" + S3 + " is currently Married to Seth Able! |" + "|Proceed with both Divorces, then create new Player Marriage?"},
      {23, "Violet will be Divorced from " + S7 + "! |" + "|" + CUR + " will be Married to Violet! ||Proceed?"},
      {24, "Seth Able will be Divorced from " + S8 + "! |" + "|" + CUR + " will be Married to Seth Able! ||Proceed?"},
  };
  CheckEveryCode(expected, ExplainMarriageChange, "yesno", " Warning! ", Key::Char('y'), Key::Char('n'));
}

// The same change can draw on different punctuation here than in its warning: code 15 has "! |"
// after Bob's name where the warning has a bare bar, and codes 7 and 8 end the divorce with a
// period. The endings differ as well, with codes 23 and 24 alone asking to continue. Changing one
// table does not carry over to the other.
TEST_F(ConfirmationTexts, EverySummaryIsExactAndAsksOkOrCancel) {
  const std::map<int, std::string> expected = {
      {2, S2 + " will be Divorced from " + S3 + "|" + CUR + " will be Married to " + S2 + "! ||" + SAVE},
      {3, CUR + " will be Divorced from Violet! |" + PROCEED},
      {4, CUR + " will be Divorced from Seth Able! |" + PROCEED},
      {5, CUR + " will be Divorced from " + S1 + "! |" + CUR + " will be Married to " + S3 + "! ||" + SAVE},
      {6, CUR + " will be Divorced from " + S1 + "! |" + S3 + " will be Divorced from " + S4 + "! |" + "|" + CUR + " will be Married to " + S3 + "! ||" + SAVE},
      {7, CUR + " will be Divorced from " + S1 + ".|" + CUR + " will be Married to Violet! ||" + SAVE},
      {8, CUR + " will be Divorced from " + S1 + ".|" + CUR + " will be Married to Seth Able! ||" + SAVE},
      {9, CUR + " will be Married to Violet! ||" + SAVE},
      {10, CUR + " will be Married to Seth Able! ||" + SAVE},
      {11, CUR + " will be Divorced from Violet! |" + CUR + " will be Married to " + S3 + "! ||" + PROCEED},
      {12, CUR + " will be Divorced from Seth Able! |" + CUR + " will be Married to " + S3 + "! ||" + PROCEED},
      {13, CUR + " will be Divorced from Violet! |" + S3 + " will be Divorced from " + S4 + "! |" + "|" + CUR + " will be Married to " + S3 + "! |" + PROCEED},
      {14, CUR + " will be Divorced from Seth Able! |" + S3 + " will be Divorced from " + S4 + "! |" + "|" + CUR + " will be Married to " + S3 + "! |" + PROCEED},
      {15, CUR + " will be Divorced from player #" + FD + "! |" + "Violet will be divorced from player #" + VN + " " + S7 + "! |" + "|" + CUR + " will be Married to Violet! ||" + SAVE},
      {16, CUR + " will be Divorced from player #" + FD + "! |" + "Seth Able will be divorced from player #" + BN + " " + S8 + "! |" + "|" + CUR + " will be Married to Seth Able! ||" + SAVE},
      {17, CUR + " will be Divorced from Violet! |" + S2 + " will be Divorced from Seth Able! |" + "|" + CUR + " will be Married to " + S2 + "! |" + PROCEED},
      {18, CUR + " will be Divorced from Seth Able! |" + S2 + " will be Divorced from Violet! |" + "|" + CUR + " will be Married to " + S2 + "! |" + PROCEED},
      {19, S7 + " will be Divorced from Violet! |" + CUR + " will be Married to " + S7 + "! ||" + SAVE},
      {20, S8 + " will be Divorced from Seth Able! |" + CUR + " will be Married to " + S8 + "! ||" + SAVE},
      {21, CUR + " will be Divorced from " + S2 + "! |" + S3 + " will be Divorced from Violet! |" + "|" + CUR + " will be Married to " + S3 + "! |" + PROCEED},
      {22, CUR + " will be Divorced from " + S2 + "! |" + S3 + " will be Divorced from Seth Able! |" + "|" + CUR + " will be Married to " + S3 + "! |" + PROCEED},
      {23, "Violet will be Divorced from " + S7 + "! |" + "|" + CUR + " will be Married to Violet! ||" + CONTINUE},
      {24, "Seth Able will be Divorced from " + S8 + "! |" + "|" + CUR + " will be Married to Seth Able! ||" + CONTINUE},
  };
  // Enter picks OK, the default button, and Escape cancels.
  CheckEveryCode(expected, SummarizeMarriageChange, "okcancel", " Here's the Marriage Status Summary! ",
                 Key::Char(kEnter), Key::Char(kEscape));
}

// A name is player data and must not be read as part of the text's pattern. If inserted names were
// searched for placeholders again, the "%1" in this one could be replaced by another value.
TEST_F(ConfirmationTexts, NamesHoldingPercentSignsStayAsTheyAre) {
  w.m.SpouseSlot[3].SetText(field::Nickname, "%1%C");
  w.t.console.Type("y");
  // This change names both slot 1 and slot 3, so an ordinary name and the odd one are checked in
  // the same text. The wording is that of code 5 in the warning table.
  ExplainMarriageChange(w.s, w.m, ChangeCode::LeaveSpouseForUnmarried);
  EXPECT_EQ(Shown().text, "Al is currently Married to Bob! |%1%C is not Married at this time. || Proceed?");
}

}  // namespace
}  // namespace korvax
