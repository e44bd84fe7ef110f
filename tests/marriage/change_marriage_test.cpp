/*
 * Runs ChangeMarriage over a table of family situations, once with every question accepted and
 * once with Escape pressed throughout. A row of kFamilies gives the starting marriages, the
 * request and the outcome expected in records, files, mail and news, while kBoxes gives the boxes
 * that should appear, found by the row's "what" text. Build sets a world up from a row; Seen and
 * the helpers after it turn both the boxes shown and those expected into lists of strings that can
 * be compared directly. Accepting must change all the parties involved, and escaping must leave
 * everything as it was.
 */
#include "marriage/change_marriage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// Used for the character files and for Family::violet and bard; it has the same value that stands
// for "nobody" in MarriedTo.
constexpr int kNone = -1;
// Al, Cy and Ed are men; Bea, Di and Flo women.
const std::vector<int> kSexes = {kMale, kFemale, kMale, kFemale, kMale, kFemale};
// Also the expected result after a wedding with Violet or Seth Able, because such a marriage is
// held in the character's file and leaves MarriedTo at -1.
const std::vector<int> kNobodyMarried = {-1, -1, -1, -1, -1, -1};

// One situation: first how the world starts and what is asked, then what must be true afterwards.
// Players are given by record number throughout.
struct Family {
  // Also the key into kBoxes, so the two texts must match to the letter; a row without its entry
  // makes the lookup throw.
  const char* what;
  int current;
  // Each pair is married on both sides. A player can appear here and in a character's file in the
  // same row only if the situation calls for it.
  std::vector<std::pair<int, int>> couples;
  int violet, bard;  // the record each character's file names
  // A record number, or -1 for a divorce, or -2 for a character; which character is meant follows
  // from the current player's sex.
  int request;
  // Title and text of the box naming the code. An empty {} gives null pointers, which the test
  // takes as nothing to look for.
  std::pair<const char*, const char*> debugBox;
  // After every question is answered Yes:
  std::vector<int> marriedTo;
  // The player each character's file names at the end, or kNone. In row 15 Violet's file goes from
  // naming Cy, 2, to naming Al, 0.
  int violetAfter, bardAfter;
  // A player is listed once even after losing two partners, as Al is in row 22 of the other
  // suite's pattern of single halvings.
  std::vector<int> halved;        // players whose Charm was halved
  // The position is the record number, and players past the end of the list must have no mail.
  // Letters stand in the order written, so "DW" is a divorce followed by a wedding.
  std::vector<std::string> mail;  // notice letters per player
  std::string news;
  // Null pointers here too where no wedding closes the run, as after a divorce.
  std::pair<const char*, const char*> closing;
};

// Row 6 as an example: Al is married to Bea and Cy to Di, and Al asks for 3. Afterwards Al and Di
// name each other, giving {3, -1, -1, 0, -1, -1}; all four have their Charm halved; Bea and Cy get
// a divorce letter, Al and Di a divorce and a wedding letter; and the news reads "DDM" for two
// divorces and one marriage.
const Family kFamilies[] = {
    {"1 two unmarried men", 0, {}, kNone, kNone, 2, {"Korvax Info:", " WTF Marriage Code is 1"},
     {2, -1, 0, -1, -1, -1}, kNone, kNone, {}, {"W", "", "W"}, "M", {" Marriage Info: ", "Al is now married to Cy!"}},
    {"2 requested player married", 0, {{1, 2}}, kNone, kNone, 1, {"Korvax Info:", " WTF Marriage Code is 2"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {1, 2}, {"W", "DW", "D"}, "DM",
     {" Marriage Info: ", "Al is now married to Bea!"}},
    {"3 divorce from Violet", 0, {}, 0, kNone, -1, {"", "WTF Divorce Code is 3"}, kNobodyMarried, kNone, kNone,
     {0}, {"D"}, "D", {}},
    {"4 divorce from Seth Able", 1, {}, kNone, 1, -1, {"", "WTF Divorce Code is 4"}, kNobodyMarried, kNone,
     kNone, {1}, {"", "D"}, "D", {}},
    {"5 leave spouse for an unmarried player", 0, {{0, 1}}, kNone, kNone, 3,
     {"Korvax Info:", " WTF Marriage Code is 5"}, {3, -1, -1, 0, -1, -1}, kNone, kNone, {0, 1},
     {"DW", "D", "", "W"}, "DM", {" Marriage Info: ", "Al is now married to Di!"}},
    {"6 both married", 0, {{0, 1}, {2, 3}}, kNone, kNone, 3, {"Korvax Info:", " WTF Marriage Code is 6"},
     {3, -1, -1, 0, -1, -1}, kNone, kNone, {0, 1, 2, 3}, {"DW", "D", "D", "DW"}, "DDM",
     {" Marriage Info: ", "Al is now married to Di!"}},
    {"7 leave spouse for a free Violet", 0, {{0, 1}}, kNone, kNone, -2,
     {"Korvax Info:", " WTF Marriage Code is 7"}, kNobodyMarried, 0, kNone, {0, 1}, {"DN", "D"}, "DM",
     {" Marriage Info: ", "Al is now married to Violet!"}},
    {"8 leave spouse for a free Seth Able", 1, {{0, 1}}, kNone, kNone, -2,
     {"Korvax Info:", " WTF Marriage Code is 8"}, kNobodyMarried, kNone, 1, {0, 1}, {"D", "DN"}, "DM",
     {" Marriage Info: ", "Bea is now married to Seth Able!"}},
    {"9 marry a free Violet", 0, {}, kNone, kNone, -2, {"Korvax Info:", " WTF Marriage Code is 9"},
     kNobodyMarried, 0, kNone, {}, {"N"}, "M", {" Marriage Info: ", "Al is now married to Violet!"}},
    {"10 marry a free Seth Able", 1, {}, kNone, kNone, -2, {"Korvax Info:", " WTF Marriage Code is 10"},
     kNobodyMarried, kNone, 1, {}, {"", "N"}, "M", {" Marriage Info: ", "Bea is now married to Seth Able!"}},
    {"11 leave Violet for an unmarried player", 0, {}, 0, kNone, 1, {"", "WTF Marriage Code is 11"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0}, {"DW", "W"}, "DM", {" Marriage Info: ", "Al is now married to Bea!"}},
    {"12 leave Seth Able for an unmarried player", 1, {}, kNone, 1, 2, {"", "WTF Marriage Code is 12"},
     {-1, 2, 1, -1, -1, -1}, kNone, kNone, {1}, {"", "DW", "W"}, "DM",
     {" Marriage Info: ", "Bea is now married to Cy!"}},
    {"13 leave Violet for a married player", 0, {{1, 2}}, 0, kNone, 1, {" ", "WTF Marriage Code is 13"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0, 1, 2}, {"DW", "DW", "D"}, "DDM",
     {" Player Marriage Info: ", "Al is now married to Bea!"}},
    {"14 leave Seth Able for a married player", 1, {{0, 3}}, kNone, 1, 0, {" ", "WTF Marriage Code is 14"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0, 1, 3}, {"DW", "DW", "", "D"}, "DDM",
     {" Player Marriage Info: ", "Bea is now married to Al!"}},
    {"15 leave spouse for a married Violet", 0, {{0, 1}}, 2, kNone, -2,
     {"Korvax Info:", " WTF Marriage Code is 15"}, kNobodyMarried, 0, kNone, {0, 1, 2}, {"DN", "D", "D"}, "DDM",
     {" Marriage Info: ", "Al is now married to Violet!"}},
    {"16 leave spouse for a married Seth Able", 1, {{0, 1}}, kNone, 3, -2,
     {"Korvax Info:", " WTF Marriage Code is 16"}, kNobodyMarried, kNone, 1, {0, 1, 3}, {"D", "DN", "", "D"},
     "DDM", {" Marriage Info: ", "Bea is now married to Seth Able!"}},
    {"17 Violet's husband takes Seth Able's wife", 0, {}, 0, 1, 1, {"", "WTF Marriage Code is 17"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0, 1}, {"DW", "DW"}, "DDM",
     {" Player Marriage Info: ", "Al is now married to Bea!"}},
    {"18 Seth Able's wife takes Violet's husband", 1, {}, 0, 1, 0, {"", "WTF Marriage Code is 18"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0, 1}, {"DW", "DW"}, "DDM",
     {" Player Marriage Info: ", "Bea is now married to Al!"}},
    {"19 marry Violet's husband", 1, {}, 0, kNone, 0, {"Korvax Info:", " WTF Marriage Code is 19"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {0}, {"DW", "W"}, "DM",
     {" Player Marriage Info: ", "Bea is now married to Al!"}},
    {"20 marry Seth Able's wife", 0, {}, kNone, 1, 1, {"Korvax Info:", " WTF Marriage Code is 20"},
     {1, 0, -1, -1, -1, -1}, kNone, kNone, {1}, {"W", "DW"}, "DM",
     {" Player Marriage Info: ", "Al is now married to Bea!"}},
    {"21 leave spouse for Violet's husband", 1, {{1, 2}}, 0, kNone, 0,
     {"Korvax Info:", " WTF Marriage Code is 21"}, {1, 0, -1, -1, -1, -1}, kNone, kNone, {0, 1, 2},
     {"DW", "DW", "D"}, "DDM", {" Player Marriage Info: ", "Bea is now married to Al!"}},
    {"22 leave spouse for Seth Able's wife", 0, {{0, 1}}, kNone, 3, 3,
     {"Korvax Info:", " WTF Marriage Code is 22"}, {3, -1, -1, 0, -1, -1}, kNone, kNone, {0, 1, 3},
     {"DW", "D", "", "DW"}, "DDM", {" Player Marriage Info: ", "Al is now married to Di!"}},
    {"23 take Violet from her husband", 0, {}, 2, kNone, -2, {"Korvax Info:", " WTF Marriage Code is 23"},
     kNobodyMarried, 0, kNone, {2}, {"N", "", "D"}, "DM", {" Marriage Info: ", "Al is now married to Violet!"}},
    {"24 take Seth Able from his wife", 1, {}, kNone, 3, -2, {"Korvax Info:", " WTF Marriage Code is 24"},
     kNobodyMarried, kNone, 1, {3}, {"", "N", "", "D"}, "DM",
     {" Marriage Info: ", "Bea is now married to Seth Able!"}},
    {"plain divorce of two players", 0, {{0, 1}}, kNone, kNone, -1, {}, kNobodyMarried, kNone, kNone, {0, 1},
     {"D", "D"}, "D", {}},
    {"255 Seth Able's wife asks for a character", 1, {}, kNone, 1, -2,
     {"Korvax Info:", " WTF Marriage Code is 255"}, kNobodyMarried, kNone, 1, {}, {}, "", {}},
};

// Every box after the prompt, in order, as "title/text"; the warning, the
// summary and the same-sex question, whose texts are checked on their own,
// by name.
using Boxes = std::vector<std::string>;

// The same-sex question is looked for first, by its text, so that it gets its own name whatever
// its title or kind. An untitled box comes out with a leading slash, as in "/ Creating marriage to
// Violet".
std::string Seen(const DialogEvent& e) {
  if (e.text.find("Same-Sex Marriage?") != std::string::npos) return "SAME SEX";
  if (e.title == " Warning! ") return "WARNING";
  if (e.kind == "okcancel") return "SUMMARY";
  return e.title + "/" + e.text;
}

// Strings the parts together in the order given, which matters because the lists are later
// compared box by box.
Boxes Join(std::initializer_list<Boxes> parts) {
  Boxes all;
  for (const Boxes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The two boxes that open a change when the current player is not leaving a character. Rows such
// as 3, 11 and 13 show a single code box with another title and no leading space in its text, so
// they spell it out with Box.
Boxes Classified(int code) {
  return {" Marriage Update Info /Marrying or Changing Players!",
          "Korvax Info:/ WTF Marriage Code is " + std::to_string(code)};
}
// Defined above kBoxes on purpose: objects in one source file are initialized from top to bottom,
// and kBoxes copies this list while it is being built.
const Boxes kConfirm = {"WARNING", "SUMMARY"};
// Takes the player who loses the character and the file that held the marriage. The file is
// reported as deleted last, after the Charm loss.
Boxes NpcDivorce(const std::string& name, const std::string& file) {
  return {" NPC Divorce Status Info: /Arvel has left the building!  Divorce Finalized!",
          " Player Charm Change: /Charm points of " + name + " dropped by 50%.",
          "NPC Divorce Info: /" + file + " file has been deleted."};
}
// The first box is a question and the other two report the result. Rows 2, 5, 6, 7 and 8 also
// separate couples but do not use this list, since there the warning and the summary are the only
// confirmation.
Boxes PlayerDivorce(const std::string& a, const std::string& b) {
  return {" Divorce Players Now?: /Okay to divorce " + a + " from " + b + "?",
          " Divorce Status Info: /Arvel has left the building!  Divorce Finalized!",
          " Player/Spouse Charm Change: /Charm points dropped by 50% for Player and former Spouse."};
}
// Turns a single string into a list, because Join accepts lists and not bare strings.
Boxes Box(const std::string& seen) { return {seen}; }

// Row 15 as an example: two boxes for the code, the warning and the summary, three for Al's
// divorce from Bea and one confirming it, three for Cy losing Violet, and the wedding, twelve in
// all. The order shows that Al's own marriage ends before Violet is taken from Cy. The three boxes
// up to the prompt are left out, being dropped before the comparison.
const std::map<std::string, Boxes> kBoxes = {
    {"1 two unmarried men", Join({Classified(1), {"SAME SEX", " Marriage Info: /Al is now married to Cy!"}})},
    {"2 requested player married", Join({Classified(2), kConfirm, Box(" Marriage Info: /Al is now married to Bea!")})},
    {"3 divorce from Violet", Join({Box("/WTF Divorce Code is 3"), kConfirm, NpcDivorce("Al", "MARRAGE.DAT")})},
    {"4 divorce from Seth Able", Join({Box("/WTF Divorce Code is 4"), kConfirm, NpcDivorce("Bea", "MARBARD.DAT")})},
    {"5 leave spouse for an unmarried player",
     Join({Classified(5), kConfirm, Box(" Marriage Info: /Al is now married to Di!")})},
    {"6 both married", Join({Classified(6), kConfirm, Box(" Marriage Info: /Al is now married to Di!")})},
    {"7 leave spouse for a free Violet",
     Join({Classified(7), kConfirm, Box(" Marriage Info: /Al is now married to Violet!")})},
    {"8 leave spouse for a free Seth Able",
     Join({Classified(8), kConfirm, Box(" Marriage Info: /Bea is now married to Seth Able!")})},
    {"9 marry a free Violet",
     Join({Classified(9),
           {"/ Creating marriage to Violet", "SUMMARY", " Marriage Info: /Al is now married to Violet!"}})},
    {"10 marry a free Seth Able",
     Join({Classified(10),
           {"/ Creating marriage to Seth Able", "SUMMARY", " Marriage Info: /Bea is now married to Seth Able!"}})},
    {"11 leave Violet for an unmarried player",
     Join({Box("/WTF Marriage Code is 11"), kConfirm, NpcDivorce("Al", "MARRAGE.DAT"),
           Box(" Marriage Info: /Al is now married to Bea!")})},
    {"12 leave Seth Able for an unmarried player",
     Join({Box("/WTF Marriage Code is 12"), kConfirm, NpcDivorce("Bea", "MARBARD.DAT"),
           Box(" Marriage Info: /Bea is now married to Cy!")})},
    {"13 leave Violet for a married player",
     Join({Box(" /WTF Marriage Code is 13"), kConfirm, NpcDivorce("Al", "MARRAGE.DAT"),
           {" NPC Divorce Info: /Al has been divorced from Violet.",
            " Player Divorce Info: /Bea has been divorced from Cy!",
            " Player Marriage Info: /Al is now married to Bea!"}})},
    {"14 leave Seth Able for a married player",
     Join({Box(" /WTF Marriage Code is 14"), kConfirm, NpcDivorce("Bea", "MARBARD.DAT"),
           {" NPC Divorce Info: /Bea has been divorced from Seth Able",
            " Player Divorce Info: /Al has been divorced from Di!",
            " Player Marriage Info: /Bea is now married to Al!"}})},
    {"15 leave spouse for a married Violet",
     Join({Classified(15), kConfirm, PlayerDivorce("Al", "Bea"), Box("Divorce Info: /Al has been divorced from Bea!"),
           NpcDivorce("Cy", "MARRAGE.DAT"), Box(" Marriage Info: /Al is now married to Violet!")})},
    {"16 leave spouse for a married Seth Able",
     Join({Classified(16), kConfirm, PlayerDivorce("Bea", "Al"), Box("Divorce Info: /Bea has been divorced from Al!"),
           NpcDivorce("Di", "MARBARD.DAT"), Box(" Marriage Info: /Bea is now married to Seth Able!")})},
    {"17 Violet's husband takes Seth Able's wife",
     Join({Box("/WTF Marriage Code is 17"), kConfirm, NpcDivorce("Al", "MARRAGE.DAT"),
           Box("NPC Divorce Status: /Al has been divorced from Violet!"), NpcDivorce("Bea", "MARBARD.DAT"),
           {"NPC Divorce Status: /Bea has been divorced from Seth Able!",
            " Player Marriage Info: /Al is now married to Bea!"}})},
    {"18 Seth Able's wife takes Violet's husband",
     Join({Box("/WTF Marriage Code is 18"), kConfirm, NpcDivorce("Bea", "MARBARD.DAT"),
           Box("NPC Divorce Status: /Bea has been Divorced from Seth Able!"), NpcDivorce("Al", "MARRAGE.DAT"),
           {"NPC Divorce Status: /Al has been Divorced from Violet!",
            " Player Marriage Info: /Bea is now married to Al!"}})},
    {"19 marry Violet's husband",
     Join({Classified(19), kConfirm, NpcDivorce("Al", "MARRAGE.DAT"),
           {"NPC Divorce Status: /Al has been Divorced from Violet!",
            " Player Marriage Info: /Bea is now married to Al!"}})},
    {"20 marry Seth Able's wife",
     Join({Classified(20), kConfirm, NpcDivorce("Bea", "MARBARD.DAT"),
           {"NPC Divorce Status: /Bea has been Divorced from Seth Able!",
            " Player Marriage Info: /Al is now married to Bea!"}})},
    {"21 leave spouse for Violet's husband",
     Join({Classified(21), kConfirm, PlayerDivorce("Bea", "Cy"), Box("Divorce Info: /Bea has been divorced from Cy!"),
           NpcDivorce("Al", "MARRAGE.DAT"),
           {" Player Divorce Info: /Al has been divorced from Violet!",
            " Player Marriage Info: /Bea is now married to Al!"}})},
    {"22 leave spouse for Seth Able's wife",
     Join({Classified(22), kConfirm, PlayerDivorce("Al", "Bea"), Box("Divorce Info: /Al has been divorced from Bea!"),
           NpcDivorce("Di", "MARBARD.DAT"),
           {" Player Divorce Info: /Di has been divorced from Seth Able!",
            " Player Marriage Info: /Al is now married to Di!"}})},
    {"23 take Violet from her husband",
     Join({Classified(23), kConfirm, NpcDivorce("Cy", "MARRAGE.DAT"),
           {" NPC Divorce Info:/Cy has been Divorced from Violet!", " Marriage Info: /Al is now married to Violet!"}})},
    {"24 take Seth Able from his wife",
     Join({Classified(24), kConfirm, NpcDivorce("Di", "MARBARD.DAT"),
           {" NPC Divorce Info (24):/Di has been Divorced from Seth Able!",
            " Marriage Info: /Bea is now married to Seth Able!", " /WTF Marriage Code is 24"}})},
    {"plain divorce of two players", PlayerDivorce("Al", "Bea")},
    {"255 Seth Able's wife asks for a character",
     Join({Classified(255), Box("Advisory:/ This situation is not handled by Korvax.")})},
};

// Start comes last, after the couples and the character files are in place, so that the session
// begins with the finished situation.
void Build(MarriageWorld& w, const Family& f) {
  for (auto [a, b] : f.couples) w.Marry(a, b);
  if (f.violet != kNone) w.VioletFile(f.violet);
  if (f.bard != kNone) w.BardFile(f.bard);
  w.Start(f.current);
}

TEST(ChangeMarriage, EveryCodeAnsweredYesLeavesEveryPartyChanged) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.what);
    MarriageWorld w(kSexes);
    // The boxes showing the marriage or divorce code appear in this mode, and kBoxes lists them.
    w.s.DebugMode = true;
    Build(w, f);
    w.Request(f.request);
    // The longest rows, 21 and 22, show thirteen boxes after the prompt, so sixty keys are ample;
    // Enter answers the questions with Yes.
    for (int i = 0; i < 60; ++i) w.t.console.Push(Key::Char(kEnter));
    ChangeMarriage(w.s);
    // Guards the begin() + 3 below, which would be invalid with fewer than three boxes.
    ASSERT_GE(w.t.dialogs.size(), 3u);
    Boxes seen;
    std::transform(w.t.dialogs.begin() + 3, w.t.dialogs.end(), std::back_inserter(seen), Seen);
    // Compares the full sequence, so an extra box, a lost one or two in the wrong order all fail.
    EXPECT_EQ(seen, kBoxes.at(f.what));

    for (int n = 0; n < 6; ++n) {
      // Starts from the record as it was and alters just MarriedTo and Charm. Comparing whole
      // records then catches a stray write to another field, and looping over all six catches one
      // to a bystander.
      PlayerRecord expected = w.players[static_cast<std::size_t>(n)];
      expected.Set(field::MarriedTo, f.marriedTo[static_cast<std::size_t>(n)]);
      bool halved = std::find(f.halved.begin(), f.halved.end(), n) != f.halved.end();
      // Everybody starts with 10. A player who loses two partners must still end at 5, as Bea does
      // in row 21, where a second halving would go lower.
      expected.Set(field::Charm, halved ? 5 : 10);
      EXPECT_EQ(w.Player(n), expected) << "record " << n << " MarriedTo " << w.MarriedTo(n) << " Charm " << w.Charm(n);
      // A list shorter than six stands for empty mailboxes at its end, so an unexpected letter to
      // one of those players fails as well.
      std::string mail = n < static_cast<int>(f.mail.size()) ? f.mail[static_cast<std::size_t>(n)] : "";
      EXPECT_EQ(w.MailLetters(n), mail) << "mail of " << n;
    }
    // The session holds its own copy of the current player; it must match the record in the file,
    // or a later save could bring the old marriage back.
    EXPECT_EQ(w.s.CurrentPlayer, w.Player(f.current));
    EXPECT_EQ(w.VioletNames(), f.violetAfter);
    EXPECT_EQ(w.BardNames(), f.bardAfter);
    EXPECT_EQ(w.NewsLetters(), f.news);
    if (f.debugBox.first) {
      // Repeats part of the box comparison on purpose of the row's own data: the code stated in
      // the row has to be the one displayed.
      EXPECT_TRUE(w.Showed(f.debugBox.first, f.debugBox.second));
    }
    if (f.closing.first) {
      EXPECT_TRUE(w.Showed(f.closing.first, f.closing.second));
    }
    // Checked for all rows, including 255, where the request is turned down without a change.
    EXPECT_TRUE(w.NoLockLeft());
  }
}

TEST(ChangeMarriage, EveryCodeAnsweredNoChangesNothing) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.what);
    MarriageWorld w(kSexes);
    Build(w, f);
    const std::string before = w.dir.ReadFile("PLAYER.DAT");
    // Mail and news would show up as new entries, so this covers the notices as well as the
    // character files.
    const auto entries = w.dir.Entries();
    w.Request(f.request);
    // Request has already entered the number, so Escape meets the boxes after the prompt: it
    // declines the warning or the same-sex question and cancels the summary in rows 9 and 10,
    // which have no warning.
    for (int i = 0; i < 60; ++i) w.t.console.Push(Key::Char(kEscape));
    ChangeMarriage(w.s);
    EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), before);
    EXPECT_EQ(w.dir.Entries(), entries);
    // Asks for the player named, not just for the presence of the file, so a character handed to
    // somebody else would be noticed.
    EXPECT_EQ(w.VioletNames(), f.violet);
    EXPECT_EQ(w.BardNames(), f.bard);
  }
}

}  // namespace
}  // namespace korvax
