/*
 * Passes argument lists to RunCommandLine in process and compares the exit status, both output
 * streams and the files afterwards. The fixture's three players supply the awkward values: colour
 * codes, a control byte, a code page letter, a couple married to each other and a dead player who
 * is on now. Run puts --dir with the fixture's game directory in front, while RunRaw passes the
 * arguments as they are, which the tests of where the directory comes from depend on. Either call
 * replaces out and err, so text needed after a further run must be copied first.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

using testing::CliFixture;
using testing::MakePlayer;
using testing::TempGameDir;

// The colour code in front of Arin's nickname takes up no room in the column, and Cass's two
// special bytes count as one column each. The Married column holds the spouse's record number and
// stays blank for -1. A row ends at its last filled column, without trailing blanks.
TEST_F(CliFixture, ListLinesUpOneRowPerPlayerWithNamesAsTheScreenShowsThem) {
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out,
            "# Nickname Real name Lv  HP  Gold   Bank Married Dead On\n"
            "0 Arin     Arin Vale  4 100 1,500 20,000 1\n"
            "1 Bryn     Bryn Holt  4 100 1,500 20,000 0\n"
            "2 Cass\u263A\u00E9   Cass Rowe  4   0 1,500 20,000         yes  yes\n");
  EXPECT_EQ(err, "");
}

TEST_F(CliFixture, ListCutsLongNamesToEightyColumns) {
  std::vector<PlayerRecord> players = game.ReadPlayers();
  players[0].SetText(field::Nickname, std::string(20, 'N'));
  players[0].SetText(field::RealName, std::string(50, 'R'));
  // Widens the Gold column from the 5 characters of 1,500 to 14, so the names have to give up the
  // room. The number must stay whole, as a shortened amount would read as another value.
  players[0].Set(field::GoldInHand, -2'000'000'000);
  game.WritePlayers(players);
  ASSERT_EQ(Run({"list"}), 0);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // 79 and not 80 is the limit for a row, measured in display columns, because the ellipsis
    // takes several bytes.
    EXPECT_LE(testing::DisplayWidthOf(line), 79u) << line;
  }
  EXPECT_NE(out.find("-2,000,000,000"), std::string::npos) << out;
  EXPECT_NE(out.find("RRR\u2026"), std::string::npos) << out;
}

TEST_F(CliFixture, JsonKeepsControlBytesEscapedAndUsesTheRecordsFieldNames) {
  ASSERT_EQ(Run({"list", "--json"}), 0);
  // The control byte stays a control character here, written as an escape, while the table shows
  // it as a symbol. The code page letter becomes the same letter in both.
  EXPECT_NE(out.find("\"Nickname\": \"Cass\\u0001\u00E9\""), std::string::npos) << out;
  nlohmann::json list = nlohmann::json::parse(out)["players"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]["record"], 2);
  EXPECT_EQ(list[0]["Nickname"], "Arin");
  EXPECT_EQ(list[0]["MarriedTo"], 1);
  EXPECT_EQ(list[2]["IsPlayerDead"], 5);

  std::vector<PlayerRecord> players = game.ReadPlayers();
  // Byte 0x7F lies above the range that JSON requires to be escaped, so it is a case of its own.
  // It must not appear bare in the output, yet parsing has to give it back unchanged.
  players[1].SetText(field::RealName, "Del\x7F");
  game.WritePlayers(players);
  ASSERT_EQ(Run({"show", "1", "--json"}), 0);
  EXPECT_EQ(out.find('\x7F'), std::string::npos);
  nlohmann::json shown = nlohmann::json::parse(out);
  EXPECT_EQ(shown["RealName"]["raw"], "Del\x7F");
  // With --json, show gives a field in two forms: 1500 stays a number under raw, and the grouped
  // text stands under shown. A spouse is shown as number and name.
  EXPECT_EQ(shown["GoldInHand"]["shown"], "1,500");
  EXPECT_EQ(shown["GoldInHand"]["raw"], 1500);
  EXPECT_EQ(shown["MarriedTo"]["shown"], "0 Arin");
  EXPECT_EQ(shown["SexOfPlayer"]["shown"], "Female");
}

TEST_F(CliFixture, ShowGivesEveryFieldAsTheScreenShowsItAndItsRawValue) {
  // Makes Cass the spouse of Violet while the record's own MarriedTo stays -1, so the shown value
  // must come from this file and the raw one from the record.
  game.WriteFile("MARRAGE.DAT", "2\r\n");
  ASSERT_EQ(Run({"show", "2"}), 0);
  EXPECT_TRUE(out.starts_with("Record 2 of 3: Cass\u263A\u00E9\n"
                              "Field               Key   Shown               Raw\n"
                              "Nickname            3     Cass\u263A\u00E9\n"
                              "RealName            1     Cass Rowe\n"
                              "HitPoints           4     0                   0\n"))
      << out;
  for (std::string line : {"IsPlayerDead        P     Yes                 5\n",
                           "OnNow               $8    Yes!                1\n",
                           "SkillClass          A     Death Knight Skills 1\n",
                           "MarriedTo           Z     Violet!             -1\n",
                           "MagicallyDelicious  debug Nope!               0\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  std::size_t rows = 0;
  for (char c : out) rows += c == '\n' ? 1 : 0;
  // Two heading lines and one line for each entry of kRecordFields, so a field missing from the
  // output is noticed even if no line above names it.
  EXPECT_EQ(rows, 2 + kRecordFields.size());
  ASSERT_EQ(Run({"show", "0"}), 0);
  // Raw is filled for this text because the colour code is left out of Shown. Cass's nickname,
  // which differs only in how two bytes are drawn, has an empty Raw column.
  EXPECT_NE(out.find("Nickname            3     Arin                `$Arin\n"), std::string::npos) << out;
}

TEST_F(CliFixture, NegativeNumbersReadWithTheirSignBeforeTheGroups) {
  std::vector<PlayerRecord> players = game.ReadPlayers();
  // Three digits and a sign make four characters, so grouping that counted the sign as a digit
  // would give -,500. With four digits the comma belongs after the first: -1,500.
  players[1].Set(field::GoldInHand, -500);
  players[1].Set(field::GoldInBank, -1500);
  players[1].Set(field::HitPoints, -100);
  game.WritePlayers(players);
  ASSERT_EQ(Run({"show", "1"}), 0);
  for (std::string line : {"HitPoints           4     -100                -100\n",
                           "GoldInHand          M     -500                -500\n",
                           "GoldInBank          O     -1,500              -1500\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  ASSERT_EQ(Run({"list"}), 0);
  EXPECT_NE(out.find(" -100  -500 -1,500 "), std::string::npos) << out;
}

TEST_F(CliFixture, ACleanDirectoryChecksCleanAndCheckingChangesNothing) {
  const auto before = game.Entries();
  const std::string bytes = game.ReadFile("PLAYER.DAT");
  EXPECT_EQ(Run({"check"}), 0);
  EXPECT_EQ(Out(),
            "Game directory DIR/: 3 records, game files in upper case.\n"
            "Locks watched with inotify, so a lock that another program takes over is noticed.\n"
            "No problems found.\n");
  EXPECT_EQ(game.Entries(), before);
  EXPECT_EQ(game.ReadFile("PLAYER.DAT"), bytes);
  // Nothing may be created in the start directory either, neither a lock nor a Korvax.CFG for the
  // directory given with --dir.
  EXPECT_TRUE(start.Entries().empty());
}

// Where the game directory comes from, first to last: --dir (before or
// after the command), Korvax.CFG in the current directory, KORVAX_DIR.
TEST_F(CliFixture, TheGameDirectoryComesFromDirThenKorvaxCfgThenKorvaxDir) {
  TempGameDir other;
  other.WritePlayers({MakePlayer("Olga", "Olga Other")});
  // No source names a directory yet, so the command must stop with the configuration status and
  // not fall back on the current directory.
  EXPECT_EQ(RunRaw({"list"}), kExitConfiguration);
  EXPECT_EQ(err, "korvax: no game directory: give it with --dir DIR or in KORVAX_DIR, or start the editor here once "
                 "to be asked for it and keep it in Korvax.CFG\n");
  // This value stays set to the end of the test, so the runs below show which sources take
  // precedence over it. Olga exists only in other and Bryn only in game, which tells the two
  // directories apart.
  context.korvaxDir = other.Path().string();
  EXPECT_EQ(RunRaw({"list"}), 0);
  EXPECT_NE(out.find("Olga Other"), std::string::npos) << out;
  start.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  EXPECT_EQ(RunRaw({"list"}), 0);
  EXPECT_NE(out.find("Bryn Holt"), std::string::npos) << out;
  EXPECT_EQ(RunRaw({"list", "--dir", other.Path().string()}), 0);
  EXPECT_NE(out.find("Olga Other"), std::string::npos) << out;
  // The option stands between the command and its operand, so 0 must still be taken as the record
  // number.
  EXPECT_EQ(RunRaw({"show", "--dir", other.Path().string(), "0", "--json"}), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["RealName"]["raw"], "Olga Other");
  // Reading Korvax.CFG wrote nothing beside it.
  EXPECT_EQ(start.Entries(), std::vector<std::string>{"Korvax.CFG"});

  // The editor follows the same order, and writes no Korvax.CFG for it.
  std::filesystem::remove(start.File("Korvax.CFG"));
  // Korvax.CFG is gone again, so KORVAX_DIR decides. An empty exit status means that the editor is
  // to start.
  CommandLineOutcome editor = RunCommandLine({"/debug"}, std::cout, std::cerr, kNow, context);
  EXPECT_FALSE(editor.exitStatus);
  EXPECT_EQ(editor.gamePath, other.GamePath());
  EXPECT_EQ(editor.gamePathSource, "KORVAX_DIR");
  start.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  editor = RunCommandLine({}, std::cout, std::cerr, kNow, context);
  // Although KORVAX_DIR is still set, gamePath stays empty once Korvax.CFG exists, so the variable
  // does not override that file.
  EXPECT_FALSE(editor.gamePath);
}

TEST_F(CliFixture, UsageErrorsPrintTheUsageToStandardErrorWithStatus64) {
  // Record numbers must be plain decimal, so 01, +1, -1 and a leading blank are refused. Gems and
  // gems name one field, given twice. Quiet and JSON output exclude each other, and /DEBUG does
  // not go with a command.
  const std::vector<std::vector<std::string>> cases = {
      {"lsit"},         {"--bogus"},          {"list", "--bogus"},   {"list", "extra"},
      {"show"},         {"show", "x"},        {"show", "1", "2"},    {"show", "-1"},
      {"repair"},       {"repair", "1", "--all"}, {"set", "1"},      {"set", "1", "GoldInHand"},
      {"set", "1", "=5"}, {"set", "1", "NoSuchField=5"}, {"set", "x", "Level=2"}, {"check", "--dir"},
      {"set", "1", "Gems=1", "gems=2"}, {"set", "01", "Gems=1"}, {"show", "+1"}, {"show", " 1"},
      {"check", "-q", "--json"}, {"check", "extra"}, {"list", "/DEBUG"},
  };
  const std::string bytes = game.ReadFile("PLAYER.DAT");
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    // Run supplies a valid directory, so the status comes from the arguments themselves and not
    // from a missing game directory.
    EXPECT_EQ(Run(args), kExitUsage) << joined;
    EXPECT_EQ(out, "") << joined;
    EXPECT_NE(err.find("Usage: korvax [--dir DIR]"), std::string::npos) << joined << err;
  }
  // Covers the set and repair cases too: a faulty argument must stop the command before any record
  // is written.
  EXPECT_EQ(game.ReadFile("PLAYER.DAT"), bytes);
}

TEST_F(CliFixture, HelpVersionAndTheEditorsOwnParameters) {
  EXPECT_EQ(RunRaw({"--version"}), 0);
  EXPECT_EQ(out, "Korvax " KORVAX_VERSION "\n");
  EXPECT_EQ(RunRaw({"--help"}), 0);
  const std::string help = out;
  EXPECT_NE(help.find("  /DEBUG      also show internal fields"), std::string::npos);
  for (const char* command : {"check", "repair", "list", "show", "set"}) {
    EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    // Called without a directory: help for a command has to work before any game directory is
    // known.
    EXPECT_EQ(RunRaw({command, "--help"}), 0);
    EXPECT_TRUE(out.starts_with(std::string("Usage: korvax [--dir DIR] ") + command)) << out;
  }

  CommandLineOutcome none = RunCommandLine({}, std::cout, std::cerr);
  EXPECT_FALSE(none.exitStatus);
  EXPECT_EQ(none.parameter1, "");
  EXPECT_FALSE(none.gamePath);
  CommandLineOutcome debug = RunCommandLine({"--dir", "/srv/Lord", "/debug"}, std::cout, std::cerr);
  EXPECT_FALSE(debug.exitStatus);
  // The parameter reaches the editor in the spelling it was given, here in lower case, while the
  // path gains a closing slash.
  EXPECT_EQ(debug.parameter1, "/debug");
  EXPECT_EQ(debug.gamePath, "/srv/Lord/");
}

}  // namespace
}  // namespace korvax
