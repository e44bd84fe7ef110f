/*
 * Checks the log of changes and what undo makes of it, first through the command line alone and
 * then together with the editor's screen. A change gets the next ID, a line in Korvax.LOG and an
 * image in Korvax.UND, and an undo is logged as a change of its own. The tests therefore depend on
 * their order of runs: each successful step shifts the IDs that later steps name. Between a change
 * and its undo they often write the files directly, playing the part of the game.
 */
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "editor/main_screen.h"
#include "marriage/marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// Adds nothing to its base but a suite name of its own for GoogleTest.
struct HistoryFixture : testing::UtcCliFixture {};

// The stamp on the log lines of the HistoryFixture tests. They compare whole lines, which works
// only with a fixed clock and a fixed time zone.
constexpr const char* kTime = "2001-09-09 01:46:40";

// The IDs run 1 and 2 for the two sets, 3 for the undo of 1, 4 for the undo of 2 and 5 for the
// undo of 4. The undos that are refused in between use up none.
TEST_F(HistoryFixture, UndoTakesBackWhatIsUnchangedAndNamesWhatChangedSince) {
  ASSERT_EQ(Run({"set", "1", "GoldInHand=5000", "Gems=7"}), 0) << err;
  ASSERT_EQ(Run({"set", "0", "Charm=20"}), 0) << err;
  // The game moves Bryn's gems on meanwhile.
  PlayerRecord bryn = game.ReadPlayer(1);
  bryn.Set(field::Gems, 9);
  game.WritePlayers({game.ReadPlayer(0), bryn, game.ReadPlayer(2)});

  // Undo compares each field with the value the change left there. The gold is still 5000 and goes
  // back to 1500; the gems are 9 and no longer 7, so they stay. Status 1 tells that a part was
  // left alone, though the rest was taken back and logged.
  EXPECT_EQ(Run({"undo", "1"}), 1);
  EXPECT_EQ(out,
            "Undoing change 1: #1 Bryn: set: Gold in Hand 1,500 -> 5,000; Gems 5 -> 7\n"
            "Left alone, changed since: #1 Bryn: Gems (now 9)\n"
            "Logged as change 3.\n");
  EXPECT_EQ(game.ReadPlayer(1).Get(field::GoldInHand), 1500);
  EXPECT_EQ(game.ReadPlayer(1).Get(field::Gems), 9);
  EXPECT_EQ(game.ReadPlayer(0).Get(field::Charm), 20);

  // Without an ID: the newest change neither an undo nor undone.
  EXPECT_EQ(Run({"undo"}), 0) << err;
  // Change 3 is itself an undo and change 1 counts as undone, even if only in part, so 2 is the
  // newest that qualifies.
  EXPECT_EQ(out, "Undoing change 2: #0 Arin: set: Charm 10 -> 20\nLogged as change 4.\n");
  EXPECT_EQ(game.ReadPlayer(0).Get(field::Charm), 10);
  // Now 1 and 2 are undone, and 3 and 4 are undos. A plain undo never turns to those; they can be
  // undone only by naming the ID, as is done with 4 below.
  EXPECT_EQ(Run({"undo"}), 1);
  EXPECT_EQ(err, "korvax: no change in Korvax.LOG is left to undo.\n");
  EXPECT_EQ(Run({"undo", "2"}), 1);
  EXPECT_EQ(err, "korvax: change 2 was undone already, by change 4.\n");
  // An undo undone puts the change back.
  EXPECT_EQ(Run({"undo", "4"}), 0) << err;
  EXPECT_EQ(game.ReadPlayer(0).Get(field::Charm), 20);

  // The limit keeps the newest three of the five changes, and they are still printed oldest first.
  EXPECT_EQ(Run({"history", "--limit", "3"}), 0);
  // Change 3 lists the gold alone, because the gems were not taken back.
  EXPECT_EQ(out, std::string(kTime) + "  3  undo of 1: #1 Bryn: Gold in Hand 5,000 -> 1,500\n" + kTime +
                     "  4  undo of 2: #0 Arin: Charm 20 -> 10\n" + kTime +
                     "  5  undo of 4: #0 Arin: Charm 10 -> 20\n");
  const std::string log = game.ReadFile("Korvax.LOG");
  // Lines in the file end with CR and LF, while the command prints them with LF only.
  EXPECT_TRUE(log.starts_with(std::string(kTime) + "  1  #1 Bryn: set: Gold in Hand 1,500 -> 5,000; Gems 5 -> 7\r\n"))
      << log;
  EXPECT_TRUE(start.Entries().empty());
  EXPECT_EQ(game.Entries(), (std::vector<std::string>{"Korvax.LOG", "Korvax.UND", "PLAYER.DAT"}));
  // One image for each logged change, the undos included; the refused undos left none.
  EXPECT_EQ(game.Entries("Korvax.UND"), (std::vector<std::string>{"1.IMG", "2.IMG", "3.IMG", "4.IMG", "5.IMG"}));
}

TEST_F(HistoryFixture, AnUndoThatFindsEverythingChangedSinceWritesAndLogsNothing) {
  ASSERT_EQ(Run({"set", "2", "Level=9"}), 0) << err;
  PlayerRecord cass = game.ReadPlayer(2);
  // The change left 9 here, so with 11 the only field it touched no longer matches.
  cass.Set(field::Level, 11);
  game.WritePlayers({game.ReadPlayer(0), game.ReadPlayer(1), cass});
  EXPECT_EQ(Run({"undo"}), 1);
  EXPECT_NE(out.find("Left alone, changed since: #2 Cass\u263A\u00E9: Level (now 11)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Nothing was taken back.\n"), std::string::npos) << out;
  // Compares the whole record, so this also shows that no other byte was touched.
  EXPECT_EQ(game.ReadPlayer(2), cass);
  EXPECT_EQ(Run({"history"}), 0);
  EXPECT_EQ(out, std::string(kTime) + "  1  #2 Cass\u263A\u00E9: set: Level 4 -> 9\n");
}

TEST_F(HistoryFixture, UsageErrorsAndUnknownChanges) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Left empty where only the status and the usage text are checked.
    std::string err;  // its first line
  };
  // IDs and counts start at 1 and are written without leading zeros, so "0" and "01" are refused
  // although they are numbers.
  const std::vector<Case> cases = {
      {{"history", "extra"}, 64, "korvax: history takes no arguments, only --limit K"},
      {{"history", "--limit"}, 64, ""},
      {{"history", "--limit", "many"}, 64, ""},
      {{"undo", "1", "2"}, 64, "korvax: undo takes at most one change ID"},
      {{"undo", "-3"}, 64, ""},
      {{"undo", "x1"}, 64, "korvax: not a change ID: x1 (1, 2, 3, ...)"},
      {{"undo", "01"}, 64, "korvax: not a change ID: 01 (1, 2, 3, ...)"},
      {{"undo", "0"}, 64, "korvax: not a change ID: 0 (1, 2, 3, ...)"},
      {{"history", "--limit", "-1"}, 64, "korvax: not a count: -1 (1, 2, 3, ...)"},
      {{"history", "--limit", "0"}, 64, "korvax: not a count: 0 (1, 2, 3, ...)"},
      {{"history", "--limit", "1x"}, 64, "korvax: not a count: 1x (1, 2, 3, ...)"},
      {{"undo"}, 1, "korvax: no change in Korvax.LOG is left to undo."},
      {{"undo", "7"}, 1, "korvax: no change 7 in Korvax.LOG."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.args.back();
    if (!c.err.empty()) {
      // Cuts at the first line break, since the usage text may follow. Without a break, find gives
      // npos and substr takes the whole text.
      EXPECT_EQ(err.substr(0, err.find('\n')), c.err);
    }
    if (c.status == 64) {
      EXPECT_NE(err.find("Usage: korvax [--dir DIR] " + c.args[0]), std::string::npos) << err;
    }
  }
  // A game without a log has an empty history, which is no error. The two checks after it show
  // that the whole table created no file.
  EXPECT_EQ(Run({"history"}), 0);
  EXPECT_EQ(out + err, "");
  EXPECT_EQ(start.Entries(), std::vector<std::string>{});
  EXPECT_EQ(game.Entries(), std::vector<std::string>{"PLAYER.DAT"});
}

// A journal left by a change cut off between its two records: the commands
// that write leave every file alone until the editor has settled it; check
// names it.
TEST_F(HistoryFixture, ACutOffChangeStopsEveryCommandThatWrites) {
  // Gives undo a finished change it could take back, so that its refusal below can come only from
  // the journal.
  ASSERT_EQ(Run({"set", "0", "Gems=8"}), 0) << err;
  PlayerRecord married = game.ReadPlayer(0);
  married.Set(field::Charm, 5);
  PlayerRecord brynMarried = game.ReadPlayer(1);
  brynMarried.Set(field::Charm, 5);
  JournalChange cut{"2", "marriage change 1 for Arin (#0)", {}};
  // Process and host are made up, so that the journal names another program as its writer.
  cut.pid = 999999;
  cut.host = "elsewhere";
  // The first record was written before the change was cut off.
  PlantCutOffChange(cut, married, brynMarried);
  // Read after the planting, which has itself written the first record; an earlier copy would
  // differ.
  const auto players = game.ReadPlayers();
  const std::string log = game.ReadFile("Korvax.LOG");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "0", "Gems=9"}, {"repair", "--all"}, {"undo"}}) {
    EXPECT_EQ(Run(args), 1) << args[0];
    EXPECT_EQ(err,
              "korvax: Korvax.JNL holds a change that was cut off before it was finished (marriage change 1 for "
              "Arin (#0)); start the editor on this game to roll it back or keep it, then run this again. Nothing "
              "changed.\n");
  }
  EXPECT_EQ(game.ReadPlayers(), players);
  EXPECT_EQ(game.ReadFile("Korvax.LOG"), log);
  // Check only reads, so it still runs and reports the journal as its one finding.
  EXPECT_EQ(Run({"check", "--json"}), 1);
  const auto report = nlohmann::json::parse(out);
  ASSERT_EQ(report["findings"].size(), 1u) << out;
  EXPECT_EQ(report["findings"][0]["kind"], "unfinished-change");
  EXPECT_EQ(report["findings"][0]["description"], "marriage change 1 for Arin (#0)");
}

TEST_F(HistoryFixture, RepairLogsOneChangeForEachPlayerItRepaired) {
  PlayerRecord bryn = game.ReadPlayer(1);
  bryn.Set(field::Gems, -4);
  game.WritePlayers({game.ReadPlayer(0), bryn, game.ReadPlayer(2)});
  ASSERT_EQ(Run({"repair", "--all"}), 0) << err;
  ASSERT_EQ(Run({"history"}), 0);
  // The 20 is the player's level of 4 times 5 gems.
  EXPECT_EQ(out, std::string(kTime) + "  1  #1 Bryn: repair: Gems -4 -> 20\n");
}

// The screen's changes in the same log: a field edit, and a marriage whose
// undo puts both records back but keeps the notices sent. An NPC marriage
// file the game has written since stays as the game wrote it.
TEST(ScreenHistory, AScreenEditAndAMarriageAreLoggedAndTheMarriageUndone) {
  struct Case {
    // 1 asks for the player in record 1, and -2 for Violet.
    int request;
    std::string words;
    std::string kept;  // the files of the notices kept
    // Set only in the last case; the others leave it out and get false.
    bool gameRewritesVioletFile = false;
  };
  const std::vector<Case> cases = {
      {1, "#0 Al: married to Bea (#1)", "mail0.dat, mail1.dat, LOGNOW.TXT"},
      {-2, "#0 Al: married to Violet", "mail0.dat, LOGNOW.TXT"},
      {-2, "#0 Al: married to Violet", "mail0.dat, LOGNOW.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    MarriageWorld w({kMale, kFemale});
    w.Start(0);
    // The keys are queued before RunCommand, which takes them from the console. Ctrl-U comes
    // first, so that 42 replaces the value offered and is not added to it.
    w.t.console.Push(Key::Char(kCtrlU));
    w.t.console.Type("42\r");
    RunCommand(w.s, 'I');
    w.Request(c.request);
    for (int i = 0; i < 20; ++i) w.t.console.Push(Key::Char(kEnter));
    RunCommand(w.s, 'Z');
    // A marriage to Violet does not show in the player's record, which stays at -1; it shows in
    // the marriage file, which then names record 0.
    ASSERT_EQ(w.MarriedTo(0), c.request == 1 ? 1 : -1);
    ASSERT_EQ(w.VioletNames(), c.request == 1 ? -1 : 0);
    // Taken after the marriage and before the undo, to show at the end that the undo left both
    // notices as they were.
    const std::string mail = w.dir.ReadFile("mail0.dat");
    const std::string news = w.dir.ReadFile("LOGNOW.TXT");

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCommandLine({"--dir", w.dir.Path().string(), "history"}, out, err).exitStatus, 0);
    // The time as the clock gave it, then the ID and the text.
    std::vector<std::string> texts;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) {
      // Guards the fixed positions used below: 19 characters of time and two blanks come before
      // the ID, so the rest starts at 21.
      ASSERT_GT(l.size(), 21u) << l;
      EXPECT_TRUE(l[4] == '-' && l[13] == ':' && l.substr(19, 2) == "  ") << l;
      const std::string rest = l.substr(21);
      // The ID ends at the next two blanks, which become one: "1  #0 Al" turns into "1 #0 Al".
      texts.push_back(rest.substr(0, rest.find("  ")) + " " + rest.substr(rest.find("  ") + 2));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1 #0 Al: Gems 5 -> 42", "2 " + c.words}));

    // Must fall between the marriage and its undo. The file then names record 1 where the change
    // had left 0, so undo has to leave it alone.
    if (c.gameRewritesVioletFile) w.VioletFile(1);

    // Drops the lines of history, so that the searches below see only what undo prints.
    out.str("");
    EXPECT_EQ(RunCommandLine({"--dir", w.dir.Path().string(), "undo"}, out, err).exitStatus,
              c.gameRewritesVioletFile ? 1 : 0)
        << err.str();
    EXPECT_NE(out.str().find("Not taken back: the notices already sent (" + c.kept + ").\n"), std::string::npos)
        << out.str();
    // Compares two truth values: the line has to be there when the file was rewritten and must be
    // missing when it was not.
    EXPECT_EQ(out.str().find("Left alone, changed since: MARRAGE.DAT\n") != std::string::npos,
              c.gameRewritesVioletFile)
        << out.str();
    EXPECT_EQ(w.MarriedTo(0), -1);
    EXPECT_EQ(w.MarriedTo(1), -1);
    EXPECT_EQ(w.VioletNames(), c.gameRewritesVioletFile ? 1 : -1);
    // Undo took the newest change, the marriage; the gems edited before it keep their new value.
    EXPECT_EQ(w.Player(0).Get(field::Gems), 42);
    EXPECT_EQ(w.dir.ReadFile("mail0.dat"), mail);
    EXPECT_EQ(w.dir.ReadFile("LOGNOW.TXT"), news);
    EXPECT_TRUE(w.NoLockLeft());
    EXPECT_FALSE(w.dir.Exists("Korvax.JNL"));
  }
}

}  // namespace
}  // namespace korvax
