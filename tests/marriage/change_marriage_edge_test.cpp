/*
 * Drives ChangeMarriage with scripted keys and checks the boxes, records, files and notices for
 * requests that are refused, declined, or made on inconsistent marriages. Apart from the test with
 * 300 records, a MarriageWorld is built, marriages are set, Start picks the current player, keys
 * are queued, and ChangeMarriage then consumes them in the order of its boxes. Request passes the
 * two information boxes as well as entering the number, so keys typed after it answer what follows
 * the prompt. Marriages between players live in the MarriedTo fields of both records, those to
 * Violet in MARRAGE.DAT and those to Seth Able in MARBARD.DAT.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include "dosfs/host_calls.h"
#include "marriage/change_marriage.h"
#include "marriage_world.h"
#include "playerdb/record_access.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// The position is the record number: even records are men and odd ones women, so 0 with 1 is a
// mixed couple and 0 with 2 raises the same-sex question. The highest valid number is 5.
const std::vector<int> kSexes = {kMale, kFemale, kMale, kFemale, kMale, kFemale};
const std::string kPromptTitle = " Marriage Change (NPCs: Seth Able/Violet)";

// Records and files as they were, and no notice written.
struct Unchanged {
  // The snapshot is taken on construction, so it has to be made after the marriages are set up and
  // before ChangeMarriage runs; anything changed in between would count as a change.
  explicit Unchanged(const MarriageWorld& w) : w(w), players(w.dir.ReadFile("PLAYER.DAT")), entries(w.dir.Entries()) {}
  void Check() const {
    // The players are compared byte by byte, while the other files are compared through the
    // directory entries, which is how a new mail or news file would show up.
    EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), players);
    EXPECT_EQ(w.dir.Entries(), entries);
  }
  // A reference, not a copy: Check reads the directory again through it, so the world must outlive
  // the snapshot.
  const MarriageWorld& w;
  std::string players;
  std::vector<std::string> entries;
};

TEST(ChangeMarriageEdges, RefusedAndEmptyRequestsEndWithOneMessage) {
  struct Case {
    const char* what;
    // Record numbers, with -1 for nobody. The last two are the players named by the files of
    // Violet and Seth Able.
    int current, spouse, violet, bard;
    const char* typed;  // nullptr: the default accepted
    const char* title;
    const char* text;
  } cases[] = {
      {"default -1 of an unmarried player", 0, -1, -1, -1, nullptr, " Marriage Update Info ",
       "No changes selected at this time"},
      {"own number", 2, -1, -1, -1, "2", " Idiot Alert Info ", "Player can't marry themselves!"},
      {"own number when married to Violet", 2, -1, 2, -1, "2", " Idiot Alert Info ", "Player can't marry themselves!"},
      {"own number when married to Seth Able", 3, -1, -1, 3, "3", " Idiot Alert Info ",
       "Player can't marry themselves!"},
      {"the present spouse", 0, 4, -1, -1, "4", " Marriage Update Info ", "No changes selected at this time"},
      {"a character for a player of neither sex", 4, 1, -1, -1, "-2", "Advisory:",
       " This situation is not handled by Korvax."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(kSexes);
    // This sex value is neither kMale nor kFemale. Player 4 is the current player in the last row,
    // where asking for a character is turned down, and the spouse in the row before it, where the
    // request still ends as no change.
    w.SetField(4, field::SexOfPlayer, 1);
    if (c.spouse >= 0) w.Marry(c.current, c.spouse);
    if (c.violet >= 0) w.VioletFile(c.violet);
    if (c.bard >= 0) w.BardFile(c.bard);
    w.Start(c.current);
    Unchanged before(w);
    if (c.typed) {
      w.Request(std::stoi(c.typed));
    } else {
      // Two returns close the information boxes and the third accepts the default number at the
      // prompt.
      w.t.console.Type("\r\r\r");
    }
    w.t.console.Type("\r\r");
    ChangeMarriage(w.s);
    std::vector<std::string> titles = w.Titles();
    // Stops the test here if too few boxes came, because taking the first three titles below would
    // otherwise run past the end of the vector.
    ASSERT_GE(titles.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
              (std::vector<std::string>{" Important Info ", " Current Marriage Data ", kPromptTitle}));
    // A request that gets as far as being classified says so first.
    EXPECT_EQ(titles.size(), c.title == std::string("Advisory:") ? 5u : 4u);
    // Comparing the last box as well as the count shows that the refusal is the end of the run and
    // that no question follows it.
    EXPECT_EQ(titles.back(), c.title);
    EXPECT_EQ(w.t.dialogs.back().text, c.text);
    before.Check();
  }
}

TEST(ChangeMarriageEdges, ShowsTheMarriageWithoutCodesAndAsksForANumberInRange) {
  MarriageWorld w(kSexes);
  // One code stands at the start of a name and one in the middle; the box must show plain "Al" and
  // "Bea" for both.
  w.players[0].SetText(field::Nickname, "`2Al");
  w.players[1].SetText(field::Nickname, "B`%ea");
  w.Marry(0, 1);
  w.Start(0);
  // Two returns close the information boxes, Escape leaves the prompt, and the last return closes
  // the message that follows.
  w.t.console.Type("\r\r\x1b\r");
  ChangeMarriage(w.s);
  ASSERT_GE(w.t.dialogs.size(), 3u);
  EXPECT_EQ(w.t.dialogs[0].text,
            "LORDCFG will really screw up marriages! This one won't as a change|to this player will also update the "
            "other player(s) to reflect the|change! The feature works like it should have all along!");
  EXPECT_EQ(w.t.dialogs[1].text, "Al is Married to player: 1 Bea||(-1 Nobody means player is not Married)");
  // The upper bound is the last record number, so the six records here give 5.
  EXPECT_EQ(w.t.dialogs[2].text, "Enter player # to Marry (-1 (Divorce), -2 (NPCs) to 5)");
  // A cancelled prompt gives the present spouse back: no change.
  EXPECT_EQ(w.t.dialogs.back().text, "No changes selected at this time");
}

TEST(ChangeMarriageEdges, MarryingTwoUnmarriedPlayersOfBothSexesAsksNothing) {
  MarriageWorld w(kSexes);
  w.Start(0);
  w.Request(1);
  // One return for the update box and one for the closing box; no key is supplied for a question.
  w.t.console.Type("\r\r");
  ChangeMarriage(w.s);
  // The whole list is compared, so a warning, a summary or a same-sex question slipping in would
  // fail the test.
  EXPECT_EQ(w.Titles(), (std::vector<std::string>{" Important Info ", " Current Marriage Data ", kPromptTitle,
                                                  " Marriage Update Info ", " Marriage Info: "}));
  EXPECT_EQ(w.t.dialogs.back().text, "Al is now married to Bea!");
}

TEST(ChangeMarriageEdges, DivorcingAPlayerSpouseAsksOnlyTheDivorceQuestion) {
  MarriageWorld w(kSexes);
  w.Marry(0, 4);
  w.Start(0);
  w.Request(-1);
  // The y answers the divorce question and the two returns close the status and Charm boxes.
  w.t.console.Type("y\r\r");
  ChangeMarriage(w.s);
  // A divorce between players goes from the prompt straight to its own question, without the
  // update box, the warning or the summary.
  EXPECT_EQ(w.Titles(), (std::vector<std::string>{" Important Info ", " Current Marriage Data ", kPromptTitle,
                                                  " Divorce Players Now?: ", " Divorce Status Info: ",
                                                  " Player/Spouse Charm Change: "}));
  EXPECT_EQ(w.MarriedTo(0), -1);
  // The spouse's record has to be cleared too, or Ed would still name Al as his partner.
  EXPECT_EQ(w.MarriedTo(4), -1);
}

TEST(ChangeMarriageEdges, AcceptingTheDefaultDivorcesFromViolet) {
  MarriageWorld w(kSexes);
  w.VioletFile(0);
  w.Start(0);
  w.t.console.Type("\r\r\r");  // the boxes, then the default -1
  // The y answers the warning; the returns take the summary and the boxes reporting the divorce.
  w.t.console.Type("y\r\r\r\r");
  ChangeMarriage(w.s);
  const std::vector<std::string> titles = w.Titles();
  ASSERT_GE(titles.size(), 5u);
  // DebugMode is not set here, so no box with a divorce code comes between the prompt and the
  // warning, which is therefore the fourth title.
  EXPECT_EQ(titles[3], " Warning! ");
  EXPECT_EQ(titles[4], " Here's the Marriage Status Summary! ");
  EXPECT_FALSE(w.dir.Exists("MARRAGE.DAT"));
  // Players start with a Charm of 10, and one divorce halves it to 5.
  EXPECT_EQ(w.Charm(0), 5);
}

TEST(ChangeMarriageEdges, APlayerMarriedToAPlayerAndACharacterLosesTheCharacterFirst) {
  for (bool violet : {true, false}) {
    MarriageWorld w(kSexes);
    w.Marry(0, 1);
    violet ? w.VioletFile(0) : w.BardFile(0);
    w.Start(0);
    // Two returns more than usual, because the alert and the advisory come before the information
    // boxes that Request passes.
    w.t.console.Type("\r\r");
    // Player 1 is already the spouse, so the request itself changes nothing, and what is checked
    // below comes from the cleanup done before the prompt.
    w.Request(1);
    w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    const std::string npc = violet ? "Violet" : "Seth Able";
    ASSERT_GE(w.t.dialogs.size(), 3u);
    EXPECT_EQ(w.t.dialogs[0].title, " Two marriage Alert: ");
    EXPECT_EQ(w.t.dialogs[0].text, "Player is Married to a Player AND to " + npc + "!");
    EXPECT_EQ(w.t.dialogs[1].title, " Korvax Advisory:");
    EXPECT_EQ(w.t.dialogs[1].text, " Invalid marriage to " + npc + " deleted.");
    EXPECT_EQ(w.t.dialogs[2].title, " Important Info ");
    EXPECT_FALSE(w.dir.Exists(violet ? "MARRAGE.DAT" : "MARBARD.DAT"));
    // The marriage between the two players is the one that survives.
    EXPECT_EQ(w.MarriedTo(0), 1);
  }
}

TEST(ChangeMarriageEdges, ASpouseNumberNamingNoRecordDoesNotCostTheCharacterMarriage) {
  MarriageWorld w(kSexes);
  // Six records end at 5, so 9 names nobody who could be married. The alert about two marriages
  // must not come up, since acting on it would delete Violet's file in favour of a spouse who does
  // not exist.
  w.SetField(0, field::MarriedTo, 9);
  w.VioletFile(0);
  w.Start(0);
  Unchanged before(w);
  w.t.console.Type("\r\r");
  w.Request(3);
  // The change from Violet to Di never reads record 9, so it is offered;
  // the operator declines it.
  w.t.console.Type("n");
  ChangeMarriage(w.s);
  ASSERT_FALSE(w.t.dialogs.empty());
  EXPECT_EQ(w.t.dialogs[0].title, " Important Info ");
  EXPECT_EQ(w.t.dialogs.back().title, " Warning! ");
  // No key is left over, so the final n was read as an answer and the run did not end before it.
  EXPECT_EQ(w.t.console.PendingKeys(), 0u);
  before.Check();
}

TEST(ChangeMarriageEdges, APlayerMarriedToBothCharactersLeavesBothForAPlayer) {
  struct Case {
    const char* what;
    // The player in "both" is named by the files of Violet and Seth Able at once. The two spouse
    // fields set up ordinary marriages first, with -1 for none.
    int current, currentSpouse, both, request, requestedSpouse;
    // \x15 is Ctrl-U, which clears the prompt before the number. The literal is split after it
    // because a hex escape takes every hex digit that follows: "\x151" would be one escape, not
    // Ctrl-U and a 1.
    const char* keys;  // up to the request; every later question answered Yes
    const char* name;  // in the advisory
    // The character whose marriage is deleted as invalid, not the one divorced. In row 20 Bea is
    // divorced from Seth Able and Violet's marriage is deleted; in row 11 Al is divorced from
    // Violet and Seth Able's is deleted.
    const char* character;
  } cases[] = {
      {"20: the requested player", 0, -1, 1, 1, -1, "\r\r\x15" "1\r", "Bea", "Violet"},
      {"22: the requested player, for a married player", 0, 3, 1, 1, -1, "\r\r\x15" "1\r", "Bea", "Violet"},
      // The both-characters question comes first, left at no change.
      {"11: the current player", 0, -1, 0, 1, -1, "\r\r\r\r\x15" "1\r", "Al", "Seth Able"},
      {"13: the current player, for a married player", 0, -1, 0, 1, 5, "\r\r\r\r\x15" "1\r", "Al",
       "Seth Able"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(kSexes);
    if (c.currentSpouse >= 0) w.Marry(c.current, c.currentSpouse);
    if (c.requestedSpouse >= 0) w.Marry(c.request, c.requestedSpouse);
    w.VioletFile(c.both);
    w.BardFile(c.both);
    w.Start(c.current);
    w.t.console.Type(c.keys);
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    EXPECT_EQ(w.MarriedTo(c.current), c.request);
    EXPECT_EQ(w.MarriedTo(c.request), c.current);
    if (c.currentSpouse >= 0) {
      // A former spouse must be freed along with the change. In row 22 Al leaves Di for Bea, so
      // record 3 goes from 0 to -1.
      EXPECT_EQ(w.MarriedTo(c.currentSpouse), -1);
    }
    if (c.requestedSpouse >= 0) {
      EXPECT_EQ(w.MarriedTo(c.requestedSpouse), -1);
    }
    EXPECT_EQ(w.VioletNames(), -1);
    EXPECT_EQ(w.BardNames(), -1);
    // One divorce from a character, with its notices; the other marriage
    // is deleted as invalid.
    EXPECT_EQ(w.Charm(c.both), 5);
    EXPECT_EQ(w.MailCount(c.both, "[Divorce Notice]"), 1);
    EXPECT_TRUE(w.Showed(" Korvax Advisory:", " " + std::string(c.name) + " was married to " + c.character +
                                                  " as well; that marriage is deleted."));
  }
}

// The player divorced from a character may also be married to a player
// who names it back: that spouse is divorced too, so nobody is left married
// to a divorcee. Al (0) asks for Bea (1), married to a character and to Di
// (3).
TEST(ChangeMarriageEdges, ThePlayerLeavingACharacterLeavesAPlayerSpouseToo) {
  struct Case {
    const char* what;
    int currentSpouse;  // of Al
    bool bard;          // Bea named by MARBARD.DAT rather than MARRAGE.DAT
  } cases[] = {
      {"19: Al married to nobody", -1, false},
      {"21: Al married to Cy", 2, false},
      {"22: Al married to Cy, Bea to Seth Able", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Four players with sexes unlike kSexes: Cy is a woman and Di a man here. Al with Cy, Bea with
    // Di and Al with Bea are all mixed couples, which keeps the same-sex question out of the run.
    MarriageWorld w({kMale, kFemale, kFemale, kMale});
    if (c.currentSpouse >= 0) w.Marry(0, c.currentSpouse);
    w.Marry(1, 3);
    // Comes on top of the marriage to Di, so Bea starts with two partners and both have to go.
    c.bard ? w.BardFile(1) : w.VioletFile(1);
    w.Start(0);
    w.Request(1);
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    EXPECT_EQ(w.MarriedTo(0), 1);
    EXPECT_EQ(w.MarriedTo(1), 0);
    // Di was not part of the request, yet his record named Bea; left alone it would still say 1
    // while Bea's says 0.
    EXPECT_EQ(w.MarriedTo(3), -1);
    if (c.currentSpouse >= 0) {
      EXPECT_EQ(w.MarriedTo(c.currentSpouse), -1);
    }
    EXPECT_EQ(w.VioletNames(), -1);
    EXPECT_EQ(w.BardNames(), -1);
    // Bea loses Charm once for the change; Di once for her divorce.
    EXPECT_EQ(w.Charm(1), 5);
    EXPECT_EQ(w.Charm(3), 5);
    EXPECT_EQ(w.MailLetters(3), "D");
    // Two divorce letters, for the character and for Di, then the wedding letter. Letters follow
    // the divorces one for one, although Charm falls just once.
    EXPECT_EQ(w.MailLetters(1), "DDW");
    EXPECT_TRUE(w.Showed(" Player Divorce Info: ", "Bea has been divorced from Di!"));
  }
}

TEST(ChangeMarriageEdges, SameSexQuestionCanComeTwice) {
  struct Case {
    // The first return closes the update box and the next key answers the first same-sex question.
    // In the longer rows y then accepts the warning, a return accepts the summary, and the last
    // answer goes to the second same-sex question.
    const char* keys;  // after the prompt: the update box, then the questions
    // Here marriedTo is what Al's record names at the end: 1 if he kept Bea, -1 if the divorce
    // went through without a wedding, 2 if he married Cy.
    int marriedTo, charm, formerSpouseCharm, questions;
  } cases[] = {
      {"\rn\r", 1, 10, 10, 1},     // declined at once: nothing changes
      {"\ryy\rn", -1, 5, 5, 2},    // declined inside the marriage: the divorce stays
      {"\ryy\ry\r", 2, 5, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MarriageWorld w(kSexes);
    w.Marry(0, 1);
    w.Start(0);
    w.Request(2);
    w.t.console.Type(c.keys);
    ChangeMarriage(w.s);
    int questions = 0;
    // The comparison gives a bool, which adds 1 for a box containing the question and 0 otherwise.
    for (const DialogEvent& e : w.t.dialogs) questions += e.text.find("same Sex type as Cy!") != std::string::npos;
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(w.MarriedTo(0), c.marriedTo);
    EXPECT_EQ(w.Charm(0), c.charm);
    // Both sides must agree: Bea names Al only while Al still names her, and the check on Cy
    // further down follows the same pattern.
    EXPECT_EQ(w.MarriedTo(1), c.marriedTo == 1 ? 0 : -1);
    EXPECT_EQ(w.Charm(1), c.formerSpouseCharm);
    EXPECT_EQ(w.MarriedTo(2), c.marriedTo == 2 ? 0 : -1);
    // The message belongs to the first question. Declining the second one ends with neither this
    // message nor a wedding, as in the middle row.
    EXPECT_EQ(w.Showed(" Marriage Info: ", "Same-Sex Marriage request Cancelled by user."), c.questions == 1);
    EXPECT_EQ(w.Showed(" Marriage Info: ", "Al is now married to Cy!"), c.marriedTo == 2);
  }
}

TEST(ChangeMarriageEdges, DecliningALaterQuestionChangesNothing) {
  struct Case {
    const char* what;
    int violet;
    int request;
    // In rows 15 and 21 a return closes the update box, y accepts the warning, a return accepts
    // the summary, n declines the divorce and a return closes the final message. In row 5 Escape
    // cancels the summary.
    const char* keys;  // after the prompt
    // nullptr where cancelling brings no message with a text to check.
    const char* lastText;
  } cases[] = {
      {"15: divorce question declined", 2, -2, "\ry\rn\r", "Changes aborted"},
      {"21: divorce question declined", 2, 2, "\ry\rn\r", "Changes aborted"},
      {"5: summary cancelled", -1, 3, "\ry\x1b", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(kSexes);
    w.Marry(0, 1);
    if (c.violet >= 0) w.VioletFile(c.violet);
    w.Start(0);
    Unchanged before(w);
    w.Request(c.request);
    w.t.console.Type(c.keys);
    ChangeMarriage(w.s);
    if (c.lastText) {
      EXPECT_EQ(w.t.dialogs.back().text, c.lastText);
    }
    // An unread key would mean that the run ended earlier than the script, and the refusal would
    // then have come from another question.
    EXPECT_EQ(w.t.console.PendingKeys(), 0u);
    // Even after the warning and the summary were accepted nothing may have been written, because
    // the divorce question can still stop the change.
    before.Check();
  }
}

TEST(ChangeMarriageEdges, SpouseNumbersPastTheEndOfTheFileAreNeverRead) {
  struct Case {
    const char* what;
    // The spouse is a raw MarriedTo value without a record behind it. Numbers above 5 and numbers
    // below -1 both count; -1 itself means unmarried.
    int current, currentSpouse;
    int violet, other, otherSpouse;
    int request;
    // True where the request is -1: the bad number can be cleared without touching another record.
    // A new marriage on top of it is refused and leaves the number in place.
    bool cleared;
    const char* text;
  } cases[] = {
      {"divorce from a missing spouse", 0, 9, -1, -1, -1, -1, true,
       " Player #9, the spouse of Al, has no record in PLAYER.DAT.| Al is now married to nobody."},
      {"divorce from a spouse number below -1", 0, -5, -1, -1, -1, -1, true,
       " Player #-5, the spouse of Al, has no record in PLAYER.DAT.| Al is now married to nobody."},
      {"new spouse while the old one is missing", 0, 9, -1, -1, -1, 2, false,
       " Player #9, the spouse of Al, has no record in PLAYER.DAT.| No changes made."},
      {"character while the old spouse is missing", 0, 9, -1, -1, -1, -2, false,
       " Player #9, the spouse of Al, has no record in PLAYER.DAT.| No changes made."},
      {"requested player's spouse missing", 0, -1, -1, 2, 40, 2, false,
       " Player #40, the spouse of Cy, has no record in PLAYER.DAT.| No changes made."},
      {"requested player's spouse missing, from Violet", 0, -1, 0, 2, 40, 2, false,
       " Player #40, the spouse of Cy, has no record in PLAYER.DAT.| No changes made."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(kSexes);
    // Set on one side only, since there is no record on the other side to name this player back.
    w.SetField(c.current, field::MarriedTo, c.currentSpouse);
    if (c.other >= 0) w.SetField(c.other, field::MarriedTo, c.otherSpouse);
    if (c.violet >= 0) w.VioletFile(c.violet);
    w.Start(c.current);
    Unchanged before(w);
    w.Request(c.request);
    for (int i = 0; i < 5; ++i) w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    EXPECT_EQ(w.t.dialogs.back().title, c.cleared ? " Divorce Status Info: " : "Advisory:");
    EXPECT_EQ(w.t.dialogs.back().text, c.text);
    if (!c.cleared) {
      before.Check();
      continue;
    }
    PlayerRecord expected = w.players[static_cast<std::size_t>(c.current)];
    // MarriedTo is the one field allowed to differ, so clearing the bad number must not halve
    // Charm as a real divorce does.
    expected.Set(field::MarriedTo, -1);
    EXPECT_EQ(w.Player(c.current), expected);
    // The entries alone are compared in this branch because PLAYER.DAT has changed by design; they
    // show that no notice file was added.
    EXPECT_EQ(w.dir.Entries(), before.entries);
  }
}

TEST(ChangeMarriageEdges, ChangesThatNeverReadAMissingSpouseGoThrough) {
  struct Case {
    const char* what;
    int current, currentSpouse;  // a spouse of 9 or 40 has no record
    int request, requestedSpouse;
    int violet, bard;
  } cases[] = {
      {"11: from Violet, own spouse missing", 0, 9, 3, -1, 0, -1},
      {"17: from Violet, own spouse missing", 0, 9, 1, -1, 0, 1},
      {"18: from Seth Able, own spouse missing", 1, 9, 0, -1, 0, 1},
      {"19: requested spouse missing", 3, -1, 0, 40, 0, -1},
      {"20: requested spouse missing", 2, -1, 1, 40, -1, 1},
      {"21: requested spouse missing", 3, 2, 0, 40, 0, -1},
      {"22: requested spouse missing", 2, 3, 1, 40, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(kSexes);
    // With six records, 6 and above have nobody to name back, so the number is written on one
    // side. A real spouse goes through Marry, which links both records.
    if (c.currentSpouse >= 6) {
      w.SetField(c.current, field::MarriedTo, c.currentSpouse);
    } else if (c.currentSpouse >= 0) {
      w.Marry(c.current, c.currentSpouse);
    }
    // Rows with -1 merely write the value an unmarried player already has.
    w.SetField(c.request, field::MarriedTo, c.requestedSpouse);
    if (c.violet >= 0) w.VioletFile(c.violet);
    if (c.bard >= 0) w.BardFile(c.bard);
    w.Start(c.current);
    w.Request(c.request);
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    // The refusal text may not appear in any box, not just the last one.
    for (const DialogEvent& d : w.t.dialogs) EXPECT_EQ(d.text.find("No changes made"), std::string::npos);
    // In row 11 Al's record holds 9 and Violet's file names him. Marrying Di overwrites the 9 with
    // 3, so the number never has to be looked up.
    EXPECT_EQ(w.MarriedTo(c.current), c.request);
    EXPECT_EQ(w.MarriedTo(c.request), c.current);
    if (c.currentSpouse >= 0 && c.currentSpouse < 6) {
      EXPECT_EQ(w.MarriedTo(c.currentSpouse), -1);
    }
    EXPECT_EQ(w.VioletNames(), -1);
    EXPECT_EQ(w.BardNames(), -1);
  }
}

TEST(ChangeMarriageEdges, RecordsPastTheFirst255AreNeverMarriedOrDivorced) {
  testing::TempGameDir dir;
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 300; ++i) players.push_back(testing::MakePlayer("P" + std::to_string(i)));
  // Both records name each other, so the marriage is consistent and it is the limit of 255 records
  // alone that stops the change.
  players[0].Set(field::MarriedTo, 260);
  players[260].Set(field::MarriedTo, 0);
  dir.WritePlayers(players);
  // Kept in a named string because the rows below hold its c_str(), which stays valid only as long
  // as the string lives unchanged.
  const std::string beyond =
      " Player #260, the spouse of P0, lies beyond the 255 records Korvax edits.| No changes made.";
  struct Case {
    int current;
    // The literal is split after \x15 where a digit follows, since the escape would take that
    // digit in; a minus sign ends it by itself.
    const char* keys;  // after the two information boxes
    const char* title;
    const char* text;
  } cases[] = {
      // Record 260 would wrap onto record 4.
      {0, "\x15-1\r\r", "Advisory:", beyond.c_str()},
      {0, "\x15" "5\r\r", "Advisory:", beyond.c_str()},
      {1, "\x15" "299\r\r\x1b\r", " Marriage Update Info ", "No changes selected at this time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::TestSession t(dir);
    // The index is set first, because LoadCurrentPlayer is given the session and no record number.
    // The cast is harmless for the rows' 0 and 1.
    t.session.CurrentIndex = RecordNumber(static_cast<std::uint8_t>(c.current));
    LoadCurrentPlayer(t.session);
    const std::string before = dir.ReadFile("PLAYER.DAT");
    t.console.Type("\r\r");
    t.console.Type(c.keys);
    ChangeMarriage(t.session);
    ASSERT_GE(t.dialogs.size(), 3u);
    // The file holds 300 players but the prompt stops at 254, the last of the 255 records numbered
    // from 0. That is why 299 ends as no change.
    EXPECT_EQ(t.dialogs[2].text, "Enter player # to Marry (-1 (Divorce), -2 (NPCs) to 254)");
    EXPECT_EQ(t.dialogs.back().title, c.title);
    EXPECT_EQ(t.dialogs.back().text, c.text);
    // If 260 were cut to eight bits it would become 260 - 256 = 4, and the wrong player would be
    // divorced; identical bytes rule that out.
    EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), before);
  }
}

// The first two deletions of a character's file fail, as on a busy network
// drive; the third goes through.
int failedDeletions = 0;
// The two file names share one counter, so it is two failures in all, not two for each file. Other
// paths go straight to the real unlink.
int UnlinkFailsTwice(const char* path) {
  std::string_view name(path);
  if ((name.ends_with("MARRAGE.DAT") || name.ends_with("MARBARD.DAT")) && failedDeletions < 2) {
    ++failedDeletions;
    // Set together with the -1, as a failing unlink does, so that code looking at errno finds a
    // plausible reason.
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

TEST(ChangeMarriageEdges, CleanupDeletesACharacterFileThatOutlivedTheDivorce) {
  struct Case {
    // In the first row Bea asks for Al, whom Violet's file names, and that file must disappear. In
    // the second she takes Seth Able from Di, so his file must go and then come back naming her.
    int current, violet, bard, request;
    const char* file;
  } cases[] = {{1, 0, -1, 0, "MARRAGE.DAT"}, {1, -1, 3, -2, "MARBARD.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MarriageWorld w(kSexes);
    if (c.violet >= 0) w.VioletFile(c.violet);
    if (c.bard >= 0) w.BardFile(c.bard);
    w.s.DebugMode = true;
    w.Start(c.current);
    w.Request(c.request);
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    // Reset for each row; with the count still at 2 the second row would meet no failure and show
    // no cleanup.
    failedDeletions = 0;
    {
      // The inner block limits the replaced unlink to the single ChangeMarriage call, so the
      // checks below run outside it.
      ScopedHostCalls restore;
      Host().unlink = UnlinkFailsTwice;
      ChangeMarriage(w.s);
    }
    EXPECT_TRUE(w.Showed(" NPC Divorce Failure: ", "Failed to erase NPC file!"));
    EXPECT_TRUE(w.Showed("NPC Divorce Cleanup: ", " Manually deleted " + std::string(c.file) + " file."));
    // A marriage to a character is not kept in MarriedTo, so the second row expects -1 there and
    // looks for Bea in the character's file instead.
    const int married = c.request >= 0 ? c.request : -1;
    EXPECT_EQ(w.MarriedTo(c.current), married);
    EXPECT_EQ(c.violet >= 0 ? w.VioletNames() : w.BardNames(), c.request >= 0 ? -1 : c.current);
  }
}

}  // namespace
}  // namespace korvax
