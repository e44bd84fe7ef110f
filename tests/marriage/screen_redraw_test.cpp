#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marriage/change_marriage.h"
#include "marriage_world.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// Stands in for the editor's drawing: each redraw of the main screen is
// logged among the dialogs, so its moment shows.
void LogRedraw(Session& s) { s.DialogLog->push_back({"redraw", "", ""}); }

// The titles of the dialogs from the one after the request on, with "redraw"
// where the main screen was drawn.
std::vector<std::string> AfterRequest(const MarriageWorld& w) {
  std::vector<std::string> titles;
  for (std::size_t i = 3; i < w.t.dialogs.size(); ++i) {
    const DialogEvent& d = w.t.dialogs[i];
    titles.push_back(d.kind == "redraw" ? "redraw" : d.title);
  }
  return titles;
}

TEST(MarriageRedraws, TheScreenIsDrawnAfterTheChangeAndBeforeTheWordsThatReportIt) {
  struct Case {
    const char* what;
    int spouse;  // MarriedTo of Al, the current player
    bool violet;  // MARRAGE.DAT names Al
    int request;
    std::vector<std::string> titles;
  } cases[] = {
      {"marrying Violet", -1, false, -2,
       {" Marriage Update Info ", "", " Here's the Marriage Status Summary! ", "redraw", " Marriage Info: "}},
      {"divorcing Violet", -1, true, -1,
       {" Warning! ", " Here's the Marriage Status Summary! ", " NPC Divorce Status Info: ", " Player Charm Change: ",
        "redraw", "NPC Divorce Info: "}},
      {"marrying a player", -1, false, 1, {" Marriage Update Info ", "redraw", " Marriage Info: "}},
      {"divorcing a spouse with no record", 40, false, -1, {"redraw", " Divorce Status Info: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w({kMale, kFemale, kMale});
    w.SetField(0, field::MarriedTo, c.spouse);
    if (c.violet) w.VioletFile(0);
    w.Start(0);
    w.s.MainScreenPainter = LogRedraw;
    w.Request(c.request);
    w.t.console.Type("yyyyy\r\r\r\r\r\r");
    ChangeMarriage(w.s);
    EXPECT_EQ(AfterRequest(w), c.titles);
  }
}

}  // namespace
}  // namespace korvax
