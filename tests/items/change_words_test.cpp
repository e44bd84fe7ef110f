/*
 * Runs the editor commands 'Z' and 'M' against prepared players and compares the newest line of
 * the change log with the exact wording expected. The records are shaped first, then a player is
 * started on and the keys are queued; the command runs last because it takes its answers from that
 * queue. Reading the line back with LastLogLines checks the wording as it was stored.
 */
#include "items/change_words.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/main_screen.h"
#include "marriage/marriage_world.h"
#include "playerdb/change_log.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// A marriage change names every party it wrote, each by what befell it:
// "divorced from" and "married to", a player "Name (#n)" the first time.
// Al 0, Bea 1, Cy 2, Di 3, Ed 4, Flo 5; Al asks for the request.
TEST(ChangeWords, AMarriageChangeNamesEveryPartyItWrote) {
  struct Case {
    const char* what;
    // Runs before Start, so a row can set up marriages that the request must then undo; an empty
    // body leaves everybody unmarried.
    std::function<void(MarriageWorld&)> shape;
    int request;
    std::string logged;
  } cases[] = {
      {"1", [](MarriageWorld&) {}, 1, "#0 Al: married to Bea (#1)"},
      {"19", [](MarriageWorld& w) { w.VioletFile(1); }, 1, "#0 Al: married to Bea (#1); Bea divorced from Violet"},
      {"6", [](MarriageWorld& w) { w.Marry(0, 1), w.Marry(3, 4); }, 3,
       "#0 Al: divorced from Bea (#1), married to Di (#3); Di divorced from Ed (#4)"},
      {"23", [](MarriageWorld& w) { w.VioletFile(2); }, -2, "#0 Al: married to Violet; Cy (#2) divorced from Violet"},
      {"21, Bea married to Ed too", [](MarriageWorld& w) { w.Marry(0, 5), w.Marry(1, 4), w.VioletFile(1); }, 1,
       "#0 Al: divorced from Flo (#5), married to Bea (#1); Bea divorced from Ed (#4), divorced from Violet"},
      {"a spouse past the end", [](MarriageWorld& w) { w.SetField(0, field::MarriedTo, 200); }, -1,
       "#0 Al: divorced from #200"},
      {"a spouse below nobody", [](MarriageWorld& w) { w.SetField(0, field::MarriedTo, -3); }, -1,
       "#0 Al: divorced from #-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w({kMale, kFemale, kMale, kFemale, kMale, kFemale});
    c.shape(w);
    w.Start(0);
    w.Request(c.request);
    // Enter accepts what the boxes after the request offer; keys left over at the end do no harm.
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    RunCommand(w.s, 'Z');
    EXPECT_EQ(LastLogLines(w.t.store, 1).at(0).text, c.logged);
  }
}

TEST(ChangeWords, ANegativeValueReadsWithItsSignBeforeTheGroups) {
  MarriageWorld w({kMale});
  w.SetField(0, field::GoldInHand, -1500);
  w.Start(0);
  // Ctrl-U goes ahead of the digits so that 14000 replaces the -1500 in the field instead of
  // joining it.
  w.t.console.Push(Key::Char(kCtrlU));
  w.t.console.Type("14000\r");
  RunCommand(w.s, 'M');
  EXPECT_EQ(LastLogLines(w.t.store, 1).at(0).text, "#0 Al: Gold in Hand -1,500 -> 14,000");
}

}  // namespace
}  // namespace korvax
