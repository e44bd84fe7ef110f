/*
 * Checks the two commands that change player records by field: set, which applies what the user
 * asks within the screen's rules, and repair, which mends values that are out of range. The tests
 * compare records and files byte by byte, so that a stray write shows up as well as a wrong value.
 * Messages are compared mostly as whole texts, so a change of wording in the program has to be
 * followed here. The last test makes an open fail partway through a repair and checks that the
 * output still tells what was done.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "dosfs/host_calls.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

using testing::CliFixture;

// The offsets of the record's bytes that differ.
std::vector<std::size_t> ChangedBytes(const PlayerRecord& a, const PlayerRecord& b) {
  std::vector<std::size_t> changed;
  // Goes over the whole record and not just the named fields, so a write outside of them is found
  // too. The offsets come out in rising order, as the expected lists have them.
  for (std::size_t i = 0; i < kPlayerRecordSize; ++i) {
    if (a.Raw()[i] != b.Raw()[i]) changed.push_back(i);
  }
  return changed;
}

// A run of neighbouring offsets: Bytes(109, 2) is 109 and 110.
std::vector<std::size_t> Bytes(std::size_t from, std::size_t count) {
  std::vector<std::size_t> bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(from + i);
  return bytes;
}

TEST_F(CliFixture, SetChangesOnlyItsFieldsBytesWithinTheScreensRules) {
  struct Case {
    std::string assignment;
    // Lists the bytes whose value differs, which can be fewer than the field has: a byte written
    // again with the same value does not count.
    std::vector<std::size_t> bytes;  // that change on record 1
    std::function<void(const PlayerRecord&)> check;
  };
  // The gold fields are four bytes wide, but 5000 is 0x1388, so the upper two bytes of GoldInHand
  // stay 0 and only 109 and 110 change. A text field starts with a length byte: 20 letters in
  // Nickname change 21 bytes. In RealName the accented letter is two bytes in UTF-8 but one in the
  // record, 0x82, so five letters and the length make 6. The lower-case goldinbank shows that
  // field names are matched without regard to case.
  const std::vector<Case> cases = {
      {"GoldInHand=5000", Bytes(109, 2), [](auto& p) { EXPECT_EQ(p.Get(field::GoldInHand), 5000); }},
      {"goldinbank=2000000000", Bytes(113, 4), [](auto& p) { EXPECT_EQ(p.Get(field::GoldInBank), 2'000'000'000); }},
      {"Level=12", {127}, [](auto& p) { EXPECT_EQ(p.Get(field::Level), 12); }},
      // 32000 is 0x7D00: the low byte was 0 already.
      {"Kids=32000", {211}, [](auto& p) { EXPECT_EQ(p.Get(field::Kids), 32000); }},
      {"SeenMaster=yes", {103}, [](auto& p) { EXPECT_EQ(p.Get(field::SeenMaster), kFlagYes); }},
      {"HasHorse=1", {180}, [](auto& p) { EXPECT_EQ(p.Get(field::HasHorse), 1); }},
      {"SexOfPlayer=male", {162}, [](auto& p) { EXPECT_EQ(p.Get(field::SexOfPlayer), kMale); }},
      {"SkillClass=3", {179}, [](auto& p) { EXPECT_EQ(p.Get(field::SkillClass), 3); }},
      // Death takes the hit points along, as key P does.
      {"IsPlayerDead=yes", {72, 154}, [](auto& p) { EXPECT_EQ(p.Get(field::HitPoints), 0); }},
      // A text may fill its field; the bytes behind it stay.
      {"Nickname=" + std::string(20, 'z'), Bytes(0, 21),
       [](auto& p) { EXPECT_EQ(p.Text(field::Nickname), std::string(20, 'z')); }},
      {"RealName=Ren\u00E9e", Bytes(21, 6), [](auto& p) { EXPECT_EQ(p.Text(field::RealName), "Ren\x82" "e"); }},
  };
  for (const Case& c : cases) {
    const PlayerRecord before = game.ReadPlayer(1);
    EXPECT_EQ(Run({"set", "1", c.assignment}), 0) << c.assignment << err;
    // Without -v, a set that succeeds prints nothing.
    EXPECT_EQ(out + err, "") << c.assignment;
    const PlayerRecord after = game.ReadPlayer(1);
    EXPECT_EQ(ChangedBytes(before, after), c.bytes) << c.assignment;
    c.check(after);
    // Puts record 1 back, so that each case starts from the same bytes and its list of offsets
    // holds.
    game.WritePlayers({game.ReadPlayer(0), before, game.ReadPlayer(2)});
  }
  // A set also leaves Korvax.LOG and Korvax.UND behind. GameEntries does not list these, so this
  // looks for other leftovers, such as a lock.
  EXPECT_EQ(testing::GameEntries(game), std::vector<std::string>{"PLAYER.DAT"});
}

TEST_F(CliFixture, SetRefusesWhatTheScreenRefusesAndThenChangesNothing) {
  struct Case {
    std::string assignment;
    // The message without the "korvax set: " in front, which the loop adds.
    std::string why;
  };
  // Yes is stored as 5 in some flags and as 1 in others, and a number must fit its own field: 5 is
  // refused for HighSpirits, though SeenMaster takes it. The last text has 21 characters but 22
  // bytes in UTF-8, and the message has to say 21.
  const std::vector<Case> cases = {
      {"Level=13", "Level=13: Please enter a whole number from 1 to 12."},
      {"HitPoints=-1", "HitPoints=-1: Please enter a whole number from 0 to 32,000."},
      {"HitMax=0", "HitMax=0: Please enter a whole number from 1 to 32,000."},
      {"GoldInHand=2000000001", "GoldInHand=2000000001: Please enter a whole number from 0 to 2,000,000,000."},
      {"Gems=lots", "Gems=lots: Please enter a whole number from 0 to 32,000."},
      {"WarriorKills=32001", "WarriorKills=32001: Please enter a whole number from 0 to 32,000."},
      {"SeenMaster=3", "SeenMaster=3: takes yes or no (5 or 0)."},
      {"HighSpirits=5", "HighSpirits=5: takes yes or no (1 or 0)."},
      {"SexOfPlayer=yes", "SexOfPlayer=yes: takes male or female (0 or 5)."},
      {"SkillClass=4", "SkillClass=4: takes 1 (Death Knight), 2 (Mystical) or 3 (Thieving)."},
      {"MarriedTo=2", "MarriedTo takes nothing: changes only through the screen's Married To command (Z)."},
      {"LastTimeOn=3", "LastTimeOn takes nothing: the screen does not change it."},
      {"Nickname=a\u2603", "Nickname: the text holds a character the screen cannot type (\"\u2603\")."},
      {"Nickname=\u263A", "Nickname: the text holds a character the screen cannot type (\"\u263A\")."},
      // A control byte would be carried out by a terminal that shows the name.
      {"Nickname=a\x1b[2J", "Nickname: the text holds a character the screen cannot type (a control character)."},
      {"WeaponName=\x7f", "WeaponName: the text holds a character the screen cannot type (a control character)."},
      // Counted in characters, not in the bytes of UTF-8.
      {"Nickname=" + std::string(20, 'z') + "\u00E9",
       "Nickname: the text is 21 characters long; Nickname holds at most 20."},
  };
  // The raw file, so that even a rewrite of the same records in another form would be noticed.
  const std::string bytes = game.ReadFile("PLAYER.DAT");
  for (const Case& c : cases) {
    // The good assignment beside it is not applied either.
    EXPECT_EQ(Run({"set", "1", "Charm=11", c.assignment}), 1) << c.assignment;
    EXPECT_EQ(err, "korvax set: " + c.why + "\nkorvax set: nothing changed.\n") << c.assignment;
    EXPECT_EQ(game.ReadFile("PLAYER.DAT"), bytes) << c.assignment;
  }
  // The three records are numbered from 0, so 3 is the first number past the end.
  EXPECT_EQ(Run({"set", "3", "Level=2"}), 1);
  EXPECT_EQ(err, "korvax: no record 3 to change: the records are numbered 0 to 2\n");
  EXPECT_EQ(testing::GameEntries(game), std::vector<std::string>{"PLAYER.DAT"});
}

TEST_F(CliFixture, SetListsEveryFieldAndSaysWhatItChangedWhenAsked) {
  // Raw, without --dir: the list of fields needs no game.
  ASSERT_EQ(RunRaw({"set", "--fields"}), 0);
  for (const RecordField& f : kRecordFields) {
    // The line break before the name and the blank after it keep a field from being found inside a
    // longer name.
    EXPECT_NE(out.find("\n" + std::string(f.name) + " "), std::string::npos) << f.name;
  }
  EXPECT_NE(out.find("\nGoldInHand          M     a whole number from 0 to 2,000,000,000\n"), std::string::npos) << out;
  EXPECT_EQ(Run({"set", "0", "-v", "Level=5", "IsPlayerDead=yes"}), 0);
  // The lines follow the order of the fields in the record, at offsets 72, 127 and 154, not that
  // of the arguments. The hit points were not asked for but change with the death, so they are
  // reported too.
  EXPECT_EQ(out, "record 0: HitPoints 100 -> 0\nrecord 0: Level 4 -> 5\nrecord 0: IsPlayerDead 0 -> 5\n");
}

TEST_F(CliFixture, RepairMakesTheScreensRepairsAndPrintsThemQuietWhenClean) {
  const std::string clean = game.ReadFile("PLAYER.DAT");
  EXPECT_EQ(Run({"repair", "--all"}), 0);
  EXPECT_EQ(out + err, "");
  EXPECT_EQ(game.ReadFile("PLAYER.DAT"), clean);

  std::vector<PlayerRecord> players = game.ReadPlayers();
  players[0].Set(field::Level, 20);
  players[0].Set(field::GoldInHand, -1);
  players[2].Set(field::ThiefUses, -3);
  players[2].Set(field::ThiefSkills, 12);
  game.WritePlayers(players);
  // Record 1 needs no repair and must come through both runs unchanged.
  const PlayerRecord untouched = players[1];

  EXPECT_EQ(Run({"repair", "2"}), 0);
  EXPECT_EQ(out,
            "Rec Player Changed\n"
            "  2 Cass\u263A\u00E9 ThiefUses -3 -> 3: Reset negative Thieving Skill Use Points to 1.\n"
            "           Used amount player is entitled to each day.\n");
  // Repairing record 2 alone leaves the bad values of record 0 for the next run.
  EXPECT_EQ(game.ReadPlayer(0).Get(field::Level), 20);
  EXPECT_EQ(Run({"repair", "--all"}), 0);
  // The gold is worked out from the level as it was found: 20 times 1000 is 20,000. Had the level
  // been cut to 12 first, it would be 12,000. Record 2 is missing here because the run before has
  // mended it.
  EXPECT_EQ(out,
            "Rec Player Changed\n"
            "  0 Arin   GoldInHand -1 -> 20,000: Reset negative Gold in Hand to 1000 points\n"
            "           * Level. User will need to adjust field to proper amount.\n"
            "  0 Arin   Level 20 -> 12: Game Level stat exceeded 12. Reset to Level 12.\n");
  EXPECT_EQ(game.ReadPlayer(0).Get(field::GoldInHand), 20000);
  EXPECT_EQ(game.ReadPlayer(0).Get(field::Level), 12);
  EXPECT_EQ(game.ReadPlayer(1), untouched);
  EXPECT_EQ(game.ReadPlayer(2).Get(field::ThiefUses), 3);
  EXPECT_EQ(testing::GameEntries(game), std::vector<std::string>{"PLAYER.DAT"});
  EXPECT_EQ(Run({"repair", "9"}), 1);
}

// PLAYER.DAT may no longer be opened once the first repair is logged: the
// run ends with the trouble's status, and its output still names the
// repair it made before.
TEST_F(CliFixture, RepairThatFailsHalfWaySaysWhatItRepairedBefore) {
  // Two records need a repair, so that the failure can fall between the first and the second.
  std::vector<PlayerRecord> players = game.ReadPlayers();
  players[0].Set(field::Gems, -1);
  players[2].Set(field::Gems, -1);
  game.WritePlayers(players);
  ScopedHostCalls host;
  // Static, so that the lambda below can use it without a capture.
  static std::filesystem::path log;
  log = game.File("Korvax.LOG");
  Host().open = [](const char* path, int flags, mode_t mode) {
    // The log serves as the switch. It does not exist until the first repair is logged, so
    // PLAYER.DAT opens normally up to then and is refused afterwards.
    if (std::string_view(path).ends_with("/PLAYER.DAT") && std::filesystem::exists(log)) {
      errno = EACCES;
      return -1;
    }
    // Other files, the log among them, still go to the real call.
    return ::open(path, flags, mode);
  };
  EXPECT_EQ(Run({"repair", "--all"}), kExitNoPermission);
  // Only record 0 is named, with its level of 4 times 5 gems; record 2 was never reached.
  EXPECT_EQ(out,
            "Rec Player Changed\n"
            "  0 Arin   Gems -1 -> 20: Reset negative Gems field to Level * 5 gems. User\n"
            "           will need to adjust field to proper amount.\n");
  EXPECT_NE(err.find("I/O error 5 (access denied)"), std::string::npos) << err;
}

}  // namespace
}  // namespace korvax
