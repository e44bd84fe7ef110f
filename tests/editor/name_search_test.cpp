/*
 * Runs the editor's 'Y' command with its whole key script queued beforehand and judges the search
 * by the dialogs logged and the record left current. The fixture's Search queues the text, the
 * answers and any closing Enter, runs the command and demands that no key is left; Offers then
 * picks the yes/no questions out of the log. The log grows across commands, so a test that
 * searches repeatedly has to clear it in between.
 */
#include "editor/name_search.h"

#include <gtest/gtest.h>

#include "editor/main_screen.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

struct SearchFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;

  // Types the search text, then answers each offer in turn ('y' or 'n') and
  // closes the final message when there is one.
  void Search(const std::string& text, const std::string& answers, bool closesMessage) {
    t.console.Type(text);
    t.console.Push(Key::Char(kEnter));
    t.console.Type(answers);
    if (closesMessage) t.console.Push(Key::Char(kEnter));
    RunCommand(s, 'Y');
    // A key left over means that fewer prompts came than the script was written for.
    EXPECT_EQ(t.console.PendingKeys(), 0u);
  }
  // Returns the questions in the order asked, so comparing the list checks both which records
  // matched and their sequence.
  std::vector<std::string> Offers() const {
    std::vector<std::string> texts;
    for (const DialogEvent& d : t.dialogs) {
      if (d.kind == "yesno") texts.push_back(d.text);
    }
    return texts;
  }
};

TEST_F(SearchFixture, OffersEachMatchFromTheFirstRecordOn) {
  struct Case {
    const char* what;
    std::string text;
    std::string answers;
    std::vector<std::string> offers;
    int accepted;  // -1: none, the search ends with its message
  };
  const std::string bob = "Are you looking for:|`%BoB known as Robert Jones?";
  const std::string brown = "Are you looking for:|B`%ob known as Robert Brown?";
  const std::string bobby = "Are you looking for:|Bobby known as Bob Marley?";
  const std::vector<Case> cases = {
      {"a code before the nickname is passed over", "bob", "y", {bob}, 1},
      {"a code inside the nickname prevents the match", "BOB", "ny", {bob, bobby}, 3},
      {"a code inside the real name does not", "roBErt", "ny", {bob, brown}, 2},
      {"all matches declined", "bob", "nn", {bob, bobby}, -1},
      {"an empty text matches nothing", "", "", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WritePlayers({MakePlayer("Alice", "Alice Smith"), MakePlayer("`%BoB", "Robert Jones"),
                      MakePlayer("B`%ob", "Ro`%bert Brown"), MakePlayer("Bobby", "Bob Marley")});
    // An accepted match leaves its record current, so each case goes back to record 0; a search
    // without a match accepted must then leave it there.
    s.CurrentIndex = RecordNumber(0);
    LoadCurrentPlayer(s);
    t.dialogs.clear();
    Search(c.text, c.answers, c.accepted < 0);

    ASSERT_FALSE(t.dialogs.empty());
    EXPECT_EQ(t.dialogs[0].kind, "text");
    EXPECT_EQ(t.dialogs[0].title, " Player Search ");
    EXPECT_EQ(t.dialogs[0].text, " Enter full or partial name: ");
    EXPECT_EQ(Offers(), c.offers);
    if (c.accepted < 0) {
      EXPECT_EQ(t.dialogs.back().title, " Search Error! ");
      EXPECT_EQ(t.dialogs.back().text, "No match found for " + c.text + "!");
      EXPECT_EQ(s.CurrentIndex.Value(), 0);
      EXPECT_EQ(s.CurrentPlayer, dir.ReadPlayer(0));
    } else {
      EXPECT_EQ(t.dialogs.back().kind, "yesno");
      EXPECT_EQ(s.CurrentIndex.Value(), c.accepted);
      EXPECT_EQ(s.CurrentPlayer, dir.ReadPlayer(c.accepted));
      // The row counts from one: accepting record 3 shows 4 of 4 players.
      EXPECT_NE(s.Screen().RowText(2).find(std::to_string(c.accepted + 1) + " of 4 players."), std::string::npos);
    }
  }
}

TEST_F(SearchFixture, WithoutPlayerFileSaysNothing) {
  RunCommand(s, 'Y');
  EXPECT_TRUE(t.dialogs.empty());
}

TEST_F(SearchFixture, EndsAtTheLastRecordTheProgramServes) {
  std::vector<PlayerRecord> players(300, MakePlayer("Nobody"));
  // The only match is record 260 of 300, beyond the last one served, so the search must end in its
  // message without an offer.
  players[260] = MakePlayer("Zed");
  dir.WritePlayers(players);
  LoadCurrentPlayer(s);
  Search("zed", "", true);
  EXPECT_TRUE(Offers().empty());
  EXPECT_EQ(t.dialogs.back().text, "No match found for zed!");
}

}  // namespace
}  // namespace korvax
