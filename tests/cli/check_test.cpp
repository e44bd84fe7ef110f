/*
 * Plants faults in a small game directory, runs the check command in process and compares its exit
 * status and report with what the fault should bring. The first test works through a table of
 * faults and reads the JSON report; later ones also compare the printed text with its wrapping,
 * player names and count of findings. Status 1 goes with findings and status 0 with a report that
 * has none, even when a lock is in use. Directory listings from before and after a run are
 * compared as well, because a check must leave files and other programs' locks where they are.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "dosfs/host_calls.h"
#include "session/text.h"

namespace korvax {
namespace {

using testing::CliFixture;
using testing::MakePlayer;

struct Expected {
  std::string kind;
  std::string record;  // "" for a file
  std::string text;    // the finding's text starts so
};

void SetAge(const std::filesystem::path& file, std::int64_t secondsAgo) {
  using namespace std::chrono;
  // kNow is the time handed to the command, so ages count back from it and not from the real
  // clock: 7200 is reported as 2 h and 3 * 86400 as 3 days.
  auto when = system_clock::time_point(seconds(CliFixture::kNow - secondsAgo));
  // from_sys converts the time because the file clock may count from another epoch than the system
  // clock.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(when));
}

// Each planted fault on the clean fixture (Arin and Bryn married to each
// other, Cass a dead male) and every finding it brings, in the report's order.
TEST_F(CliFixture, CheckReportsEachKindOfFindingAndChangesNothing) {
  struct Case {
    std::string name;
    // Gets the fixture for changes to files and the records for changes to players. The records
    // are written after it returns, so a change made to them is not yet on disk while it runs.
    std::function<void(CliFixture&, std::vector<PlayerRecord>&)> plant;
    std::vector<Expected> findings;
  };
  // The numbers follow from the fixture. Cass at level 4 is given 20 * 4 = 80 hit points. Moving
  // Bryn to 2 breaks two links, Arin's to Bryn and Bryn's to Cass, hence two findings. Moving Cass
  // to 0 makes Arin the spouse of both 1 and 2. In the NPC file that is not a number, the leading
  // blank is dropped, byte 0x80 shows as a letter and the text ends before control byte 0x01. The
  // size with trailing bytes is 3 * 236 + 3 = 711.
  const std::vector<Case> cases = {
      {"negative stat", [](auto&, auto& p) { p[2].Set(field::HitPoints, -5); },
       {{"stat", "2", "HitPoints is -5; the repair stores 80: Reset negative Hitpoints to 20 Points * Game Level."}}},
      {"spouse names no record", [](auto&, auto& p) { p[2].Set(field::MarriedTo, 7); },
       {{"spouse-missing", "2", "MarriedTo is 7, which names no record (PLAYER.DAT holds 3)."}}},
      {"married to self", [](auto&, auto& p) { p[2].Set(field::MarriedTo, 2); },
       {{"spouse-self", "2", "is married to itself"}}},
      {"one-sided", [](auto&, auto& p) { p[1].Set(field::MarriedTo, 2); },
       {{"spouse-one-sided", "0", "is married to 1 (Bryn), who is married to 2."},
        {"spouse-one-sided", "1", "is married to 2 (Cass\u263A\u00E9), who is married to nobody (-1)."}}},
      {"shared spouse", [](auto&, auto& p) { p[2].Set(field::MarriedTo, 0); },
       {{"spouse-one-sided", "2", "is married to 0 (Arin), who is married to 1."},
        {"spouse-shared", "0", "is the spouse of 2 players: 1 (Bryn) and 2 (Cass\u263A\u00E9)."}}},
      {"NPC file past the records", [](auto& f, auto&) { f.game.WriteFile("MARRAGE.DAT", "7\r\n"); },
       {{"npc-file-invalid", "", "MARRAGE.DAT names record 7; PLAYER.DAT holds 3 records"}}},
      {"NPC file not a number", [](auto& f, auto&) { f.game.WriteFile("MARBARD.DAT", " x\x80y\x01z\r\n"); },
       {{"npc-file-invalid", "", "MARBARD.DAT holds \"x\u00C7y\", not a record number"}}},
      {"NPC spouse married to a player", [](auto& f, auto&) { f.game.WriteFile("MARRAGE.DAT", "0\r\n"); },
       {{"npc-spouse-married", "0", "is married to Violet (MARRAGE.DAT) but MarriedTo is 1, not -1 (nobody)."}}},
      {"NPC spouse of the wrong sex", [](auto& f, auto&) { f.game.WriteFile("MARBARD.DAT", "2"); },
       {{"npc-spouse-sex", "2", "is married to Seth Able (MARBARD.DAT), who marries only female players"}}},
      {"married to both characters",
       [](auto& f, auto&) {
         // Cass's MarriedTo is -1, so neither file clashes with it. The finding about sex comes
         // along because Cass is male.
         f.game.WriteFile("MARRAGE.DAT", "2\r\n");
         f.game.WriteFile("MARBARD.DAT", "2\r\n");
       },
       {{"npc-spouse-sex", "2", "is married to Seth Able (MARBARD.DAT)"},
        {"npc-both", "2", "is married to both Violet (MARRAGE.DAT) and Seth Able (MARBARD.DAT)."}}},
      {"locks left",
       [](auto& f, auto&) {
         // Lower-case names count as locks too. The findings come with the game directory before
         // the start directory, and MAIL12.DAX before lognow.txx, whatever the order of creation
         // or the age.
         f.game.WriteFile("lognow.txx", "");
         SetAge(f.game.File("lognow.txx"), 7200);
         // 12 lies beyond the three records, yet the file is still reported as a lock.
         f.game.WriteFile("MAIL12.DAX", "");
         SetAge(f.game.File("MAIL12.DAX"), 30);
         f.game.WriteFile("MAIL.DAX", "");  // no player's
         f.start.WriteFile("korvax.cfx", "");
         SetAge(f.start.File("korvax.cfx"), 3 * 86400);
       },
       {{"lock-left", "", "lock file MAIL12.DAX left in the game directory, 30 s old."},
        {"lock-left", "", "lock file lognow.txx left in the game directory, 2 h old."},
        {"lock-left", "", "lock file korvax.cfx left in the start directory, 3 days old."}}},
      {"trailing bytes", [](auto& f, auto&) { f.game.WriteFile("PLAYER.DAT", f.game.ReadFile("PLAYER.DAT") + "xyz"); },
       {{"player-file-size", "", "PLAYER.DAT is 711 bytes, not a whole number of 236-byte records; 3 bytes"}}},
      {"more than 255 records",
       [](auto&, auto& p) { p.resize(256, MakePlayer("Extra")); },
       {{"too-many-records", "", "PLAYER.DAT holds 256 records; the game and Korvax serve only the first 255."}}},
      {"one file in two cases",
       [](auto& f, auto&) {
         // This case needs a file system that tells upper from lower case; elsewhere both writes
         // would land in one file.
         f.game.WriteFile("LOGNOW.TXT", "");
         f.game.WriteFile("lognow.txt", "");
       },
       {{"file-case-twins", "", "one game file under 2 spellings: LOGNOW.TXT, lognow.txt"}}},
  };
  for (const Case& c : cases) {
    std::vector<PlayerRecord> players = game.ReadPlayers();
    c.plant(*this, players);
    // WritePlayers would write the file anew from the records and lose the three bytes that the
    // plant has just added.
    if (c.name != "trailing bytes") game.WritePlayers(players);
    // Taken after the planting, so the comparisons below cover what the check did and not what the
    // plant did.
    const auto gameBefore = game.Entries();
    const auto startBefore = start.Entries();
    const std::string bytes = game.ReadFile("PLAYER.DAT");

    EXPECT_EQ(Run({"check", "--json"}), 1) << c.name << err;
    nlohmann::json report = nlohmann::json::parse(out);
    // A fatal assertion, because the loop below indexes the findings up to the expected count.
    ASSERT_EQ(report["findings"].size(), c.findings.size()) << c.name << out;
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
      const nlohmann::json& f = report["findings"][i];
      const Expected& e = c.findings[i];
      EXPECT_EQ(f["kind"], e.kind) << c.name;
      // A finding about a file has null as its record, and get<int>() throws on null, so that is
      // tested first.
      EXPECT_EQ(f["record"].is_null() ? "" : std::to_string(f["record"].get<int>()), e.record) << c.name;
      EXPECT_TRUE(f["text"].get<std::string>().starts_with(e.text)) << c.name << "\n" << f["text"];
    }
    EXPECT_EQ(game.Entries(), gameBefore) << c.name;
    EXPECT_EQ(start.Entries(), startBefore) << c.name;
    EXPECT_EQ(game.ReadFile("PLAYER.DAT"), bytes) << c.name;

    // The fixture again, clean.
    for (const auto& name : game.Entries()) std::filesystem::remove(game.File(name));
    for (const auto& name : start.Entries()) std::filesystem::remove(start.File(name));
    // SetUp writes the players again but does not empty the directories, so the removal has to
    // come first or a leftover lock would add findings to the next case. The directory to return
    // to is kept in saved, which SetUp does not touch.
    SetUp();
  }
}

TEST_F(CliFixture, CheckTableNamesThePlayerAndWrapsTheFindingWithinEightyColumns) {
  std::vector<PlayerRecord> players = game.ReadPlayers();
  // This finding on record 2 is printed before the marriage finding on record 0, so the report is
  // ordered by kind of check and not by record number.
  players[2].Set(field::WarriorSkills, -1);
  players[1].Set(field::MarriedTo, -1);
  game.WritePlayers(players);
  // Done after the write, which produces PLAYER.DAT. The lower-case name is what turns the summary
  // to "in lower case".
  std::filesystem::rename(game.File("PLAYER.DAT"), game.File("player.dat"));
  EXPECT_EQ(Run({"check"}), 1);
  // Columns are counted as displayed and not in bytes: "  2 " takes 4 and the name 6, though its
  // last two characters are 5 bytes in UTF-8. Nine blanks then bring the finding to column 19,
  // where the wrapped lines also start.
  EXPECT_EQ(Out(),
            "Game directory DIR/: 3 records, game files in lower case.\n"
            "Locks watched with inotify, so a lock that another program takes over is noticed.\n"
            "Rec Player or file Finding\n"
            "  2 Cass\u263A\u00E9         WarriorSkills is -1; the repair stores 1: Reset negative DK\n"
            "                   Skill Points to 1. User will need to adjust field to proper\n"
            "                   amount.\n"
            "  0 Arin           is married to 1 (Bryn), who is married to nobody (-1).\n"
            "2 findings.\n");
}

}  // namespace
}  // namespace korvax

namespace korvax {
namespace {

using testing::CliFixture;

// A lock another program holds now is in use, not left: check says so, finds
// nothing wrong and leaves it; one on a file check reads it waits for as any
// read does, and when it stands unchanged through the wait, reads past it,
// reports it as left, and still leaves it.
TEST_F(CliFixture, CheckLeavesEveryLockOfAnotherProgramInPlace) {
  // No age is set with SetAge, so the lock counts as fresh. It is shown as 0 s old and in use,
  // whereas the lock of 30 s in the table above is reported as left.
  game.WriteFile("LOGNOW.TXX", "");
  EXPECT_EQ(Run({"check"}), 0) << err;
  EXPECT_EQ(Out(),
            "Game directory DIR/: 3 records, game files in upper case.\n"
            "Locks watched with inotify, so a lock that another program takes over is noticed.\n"
            "Lock file LOGNOW.TXX in use in the game directory (0 s old).\n"
            "No problems found.\n");
  // Quiet mode drops the line about the lock in use as well, so a run without findings prints
  // nothing at all.
  EXPECT_EQ(Run({"check", "-q"}), 0);
  EXPECT_EQ(out + err, "");

  game.WriteFile("PLAYER.DAX", "");
  // Both locks are already in place here, so the later comparison fails if the check removes
  // either of them.
  const auto before = game.Entries();
  EXPECT_EQ(Run({"check", "--json"}), 1) << err;
  const auto report = nlohmann::json::parse(out);
  ASSERT_EQ(report["findings"].size(), 1u) << out;
  EXPECT_EQ(report["findings"][0]["kind"], "lock-left");
  EXPECT_EQ(report["findings"][0]["file"], "PLAYER.DAX");
  // Marks that the file was read in spite of its lock; the count of 3 records below shows that the
  // reading succeeded.
  EXPECT_EQ(report["findings"][0]["read_past"], true);
  ASSERT_EQ(report["notes"].size(), 1u) << out;
  EXPECT_EQ(report["notes"][0]["kind"], "lock-in-use");
  EXPECT_EQ(report["records"], 3);
  EXPECT_EQ(game.Entries(), before);
}

// Where this user may not create files, check reads without locks, says so,
// and changes nothing; -q keeps only the findings, one a line.
TEST_F(CliFixture, CheckReadsWithoutLocksWhereItCannotCreateThem) {
  auto players = game.ReadPlayers();
  players[2].Set(field::HitPoints, -5);
  game.WritePlayers(players);
  // RunRaw passes no --dir, so the directory comes from this file. That brings the start directory
  // into the check too, hence two lines about reading without locks.
  start.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  const auto before = game.Entries();
  ScopedHostCalls host;
  // EROFS is the error of a read-only file system, so creating a lock fails here although the test
  // owns both directories.
  testing::FailOpens("", EROFS, true);
  EXPECT_EQ(RunRaw({"check"}), 1) << err;
  // Korvax.CFG names the directory in DOS fashion, upper-cased.
  EXPECT_EQ(out,
            "Game directory " + UpperCase(game.GamePath()) + ": 3 records, game files in upper case.\n"
            "Locks watched with inotify, so a lock that another program takes over is noticed.\n"
            "Read without locks: this user cannot create lock files in the game directory.\n"
            "Read without locks: this user cannot create lock files in the start directory.\n"
            "Rec Player or file Finding\n"
            "  2 Cass\u263A\u00E9         HitPoints is -5; the repair stores 80: Reset negative\n"
            "                   Hitpoints to 20 Points * Game Level.\n"
            "1 finding.\n");
  // The quiet form puts the record number and the name in front and does not wrap, so a finding
  // stays on one line however long it is.
  EXPECT_EQ(RunRaw({"check", "--quiet"}), 1) << err;
  EXPECT_EQ(out, "#2 Cass\u263A\u00E9: HitPoints is -5; the repair stores 80: Reset negative Hitpoints to 20 Points * "
                 "Game Level.\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(game.Entries(), before);
  EXPECT_EQ(start.Entries(), std::vector<std::string>{"Korvax.CFG"});
  // A command that changes files still needs its locks.
  EXPECT_EQ(RunRaw({"set", "0", "Gems=1"}), kExitNoPermission);
}

}  // namespace
}  // namespace korvax
