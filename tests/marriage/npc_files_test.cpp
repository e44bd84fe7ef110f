/*
 * Exercises the checks that read MARRAGE.DAT and MARBARD.DAT as record numbers, and the slots that
 * carry player records between disk and MarriageState. The fixture writes ten players and makes
 * record 0 current. A test writes a character file, queues the keys the check will ask for, runs
 * the check and then compares its result with the state, the screen, the dialogs, the change log
 * and the directory. Keys must be queued beforehand, and many tests also require that none are
 * left over, which shows how many pauses and boxes were answered.
 */
#include "marriage/npc_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <random>
#include <string_view>

#include "dosfs/host_calls.h"
#include "items/operator_change.h"
#include "marriage/married_to.h"
#include "playerdb/change_log.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::RefuseAccessTo;
using testing::TempGameDir;
using testing::TestSession;

// Member order matters: t is constructed from dir, and s is a reference into t.
struct NpcFilesFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  // The working state of a Married To command, which the checks fill.
  MarriageState m;

  void SetUp() override {
    std::vector<PlayerRecord> players;
    // Ten records make 9 the highest number a file can name. Only P3 is female, so against the
    // male current player record 3 is of the other sex and record 5 of the same.
    for (int i = 0; i < 10; ++i) players.push_back(MakePlayer("P" + std::to_string(i), "R", i == 3 ? kFemale : kMale));
    dir.WritePlayers(players);
    LoadCurrentPlayer(s);
  }
  // Opens every box the checks show and answers pauses and prompts.
  void Answer(std::string_view keys) { t.console.Type(keys); }
  // Compares only the start of the row, so whatever follows the text doesn't matter; a failure
  // prints the whole screen.
  void ExpectRowStartsWith(int row, const std::string& text) {
    EXPECT_EQ(s.Screen().RowText(row).substr(0, text.size()), text) << Screen();
  }
  std::string Screen() {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += s.Screen().RowText(r) + "\n";
    return all;
  }
};

TEST_F(NpcFilesFixture, ValidFileNamesItsRecordAndFillsTheSlot) {
  dir.WriteFile("MARRAGE.DAT", "3\r\n");
  EXPECT_EQ(AsSpouseNumber(CheckVioletFile(s, m)).Value(), 3);
  EXPECT_EQ(AsSpouseNumber(m.VioletSpouse).Value(), 3);
  // The Violet check leaves the record it found in slot 7. P3 is female and the current player
  // male, so the same-sex flag stays false.
  EXPECT_EQ(m.SpouseSlot[7].Text(field::Nickname), "P3");
  EXPECT_FALSE(m.SameSexFlag);
  EXPECT_TRUE(dir.Exists("MARRAGE.DAT"));
}

TEST_F(NpcFilesFixture, MissingFileIsAnUnmarriedCharacter) {
  // An earlier number is planted to show that a missing file returns -1 yet leaves the spouse
  // number in the state as it was.
  m.VioletSpouse = RecordNumber(4);
  EXPECT_EQ(AsSpouseNumber(CheckVioletFile(s, m)).Value(), -1);
  EXPECT_EQ(AsSpouseNumber(m.VioletSpouse).Value(), 4);
  EXPECT_EQ(AsSpouseNumber(CheckBardFile(s, m)).Value(), -1);
  EXPECT_FALSE(AnyNpcMarriageFile(s, m));
  dir.WriteFile("MARRAGE.DAT", "1\r\n");
  EXPECT_TRUE(AnyNpcMarriageFile(s, m));
}

// The number is the first word, found after blanks and line ends, and an empty or blank file means
// record 0. Byte 0x1A ends the text: "5\x1A" gives 5, but with the 9 behind it nothing is read and
// the result is 0. The case with 600 leading spaces shows that a long run of blanks is skipped as
// well.
TEST_F(NpcFilesFixture, FirstWordRules) {
  struct Case {
    std::string content;
    std::int16_t record;
  } cases[] = {
      {"", 0}, {"   \r\n", 0}, {" \t\r\n 7 rest\r\n", 7}, {"+2\r\n", 2}, {"5\x1A", 5}, {"\x1A" "9", 0},
      {std::string(600, ' ') + "2\r\n", 2},
  };
  for (const auto& c : cases) {
    dir.WriteFile("MARRAGE.DAT", c.content);
    EXPECT_EQ(AsSpouseNumber(CheckVioletFile(s, m)).Value(), c.record) << c.content;
  }
}

// Whatever bytes the file holds, the check names a record of the file or
// reports and deletes it; it never ends the run.
TEST_F(NpcFilesFixture, AnyContentGivesARecordOrIsDeleted) {
  // The fixed seed gives the same 300 contents on each run, so a failure can be repeated.
  std::mt19937 rng(61);
  const std::string alphabet = " \t\r\n\x1A-+0123456789x\x80";
  for (int run = 0; run < 300; ++run) {
    std::string content(rng() % 24, ' ');
    // Three bytes in four come from the alphabet of digits, signs and blanks, which makes
    // near-valid numbers common; the rest can be any byte.
    for (char& c : content) c = rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
    dir.WriteFile("MARRAGE.DAT", content);
    // A new session per round keeps an unused key or an old screen from reaching the next one.
    TestSession fresh(dir);
    MarriageState state;
    LoadCurrentPlayer(fresh.session);
    // One key is enough for the pause after a report. A valid file asks for nothing, so the key
    // must still be pending then; the last check of the loop relies on this.
    fresh.console.Type(" ");
    std::int16_t result = -1;
    ASSERT_NO_THROW(result = AsSpouseNumber(CheckVioletFile(fresh.session, state)).Value()) << ::testing::PrintToString(content);
    EXPECT_EQ(dir.Exists("MARRAGE.DAT"), result >= 0) << ::testing::PrintToString(content);
    EXPECT_LT(result, 10);
    EXPECT_EQ(fresh.console.PendingKeys(), result >= 0 ? 1u : 0u);
  }
}

// With ten records, 10 is the first number out of range. Numbers are shown reduced to one byte, so
// -1 appears as 255 and 300 as 300 - 256 = 44, both still past the last record. A word that is no
// number is shown as it stands.
TEST_F(NpcFilesFixture, FileNamingNoRecordIsReportedAndDeleted) {
  struct Case {
    std::string file;
    std::string content;
    std::string shown;
  } cases[] = {
      {"MARRAGE.DAT", "10\r\n", "10"},
      {"MARBARD.DAT", "-1\r\n", "255"},
      {"MARRAGE.DAT", "300\r\n", "44"},
      {"MARBARD.DAT", "Bob\r\n", "Bob"},
      // Shown as found, not carried out as color or screen codes.
      {"MARRAGE.DAT", "`@~W~x01x\xae\r\n", "`@~W~x01x\xae"},
  };
  for (const auto& c : cases) {
    // Clears the previous case's report, whose rows could otherwise satisfy the checks below.
    s.Screen().ClearScreen();
    dir.WriteFile(c.file, c.content);
    Answer(" ");
    std::int16_t result = AsSpouseNumber(c.file == "MARRAGE.DAT" ? CheckVioletFile(s, m) : CheckBardFile(s, m)).Value();
    EXPECT_EQ(result, -1) << c.content;
    EXPECT_EQ(AsSpouseNumber(c.file == "MARRAGE.DAT" ? m.VioletSpouse : m.BardSpouse).Value(), -1);
    EXPECT_FALSE(dir.Exists(c.file)) << c.content;
    EXPECT_EQ(t.console.PendingKeys(), 0u) << "the report ends with a pause";
    ExpectRowStartsWith(2, "  ERROR:  There are 10 records in your player.dat LORD file.");
    ExpectRowStartsWith(3, "  The value inside the " + c.file + " file is:  " + c.shown);
    ExpectRowStartsWith(6, "  no record in your PLAYER.DAT file that uses " + c.shown + ".");
    ExpectRowStartsWith(8, "  The invalid " + c.file + " file has been deleted by KORVAX.");
    ExpectRowStartsWith(9, "  Resuming normal operation of KORVAX after the Pause.");
    EXPECT_EQ(s.Screen().RowText(10).substr(32, 9), "[ PAUSE ]") << Screen();
  }
}

// Both files name record 0, the current player, which is the conflict. CheckBardFile then returns
// what is left for Seth: 0 while MARBARD.DAT remains (choices 0 and 2), -1 once it is removed
// (choices 1 and 3).
TEST_F(NpcFilesFixture, BothCharactersNamingTheCurrentPlayerAsksWhatToRemove) {
  struct Case {
    std::string choice;
    std::int16_t result;
    bool bardLeft;
    bool violetLeft;
  } cases[] = {
      {"0", 0, true, true},
      {"1", -1, false, true},
      {"2", 0, true, false},
      {"3", -1, false, false},
  };
  for (const auto& c : cases) {
    t.dialogs.clear();
    // Both files are written anew for each case, since the choice before may have deleted either.
    dir.WriteFile("MARRAGE.DAT", "0\r\n");
    dir.WriteFile("MARBARD.DAT", "0\r\n");
    // Enter closes the message, Ctrl-U clears the default of the selection prompt, and the choice
    // is then typed and entered.
    t.console.Push(Key::Char(kEnter));
    t.console.Push(Key::Char(kCtrlU));
    t.console.Type(c.choice + "\r");
    EXPECT_EQ(AsSpouseNumber(CheckBardFile(s, m)).Value(), c.result) << c.choice;
    EXPECT_EQ(dir.Exists("MARBARD.DAT"), c.bardLeft) << c.choice;
    EXPECT_EQ(dir.Exists("MARRAGE.DAT"), c.violetLeft) << c.choice;
    // An assertion rather than an expectation, because the lines below index the first two
    // dialogs.
    ASSERT_GE(t.dialogs.size(), 2u);
    EXPECT_EQ(t.dialogs[0].title, " Houston we have a problem! ");
    EXPECT_EQ(t.dialogs[0].text, "Player is Married to both Seth and Violet");
    EXPECT_EQ(t.dialogs[1].title, " Enter Selection ");
    EXPECT_EQ(t.dialogs[1].text, "0=No change, 1=Remove Seth, 2=Remove Violet, 3=Remove Both");
    if (c.choice == "0") {
      // The conflict stays, so the next check raises it again.
      t.dialogs.clear();
      t.console.Push(Key::Char(kEnter));
      // Without Ctrl-U the bare Enter takes the default selection; the result 0 shows that Seth's
      // file still names the player.
      t.console.Type("\r");
      EXPECT_EQ(AsSpouseNumber(CheckBardFile(s, m)).Value(), 0);
      ASSERT_FALSE(t.dialogs.empty());
      EXPECT_EQ(t.dialogs[0].title, " Houston we have a problem! ");
    }
  }
}

// The question is raised only for the current player, record 0. Two files that agree on record 4
// are each returned as they stand.
TEST_F(NpcFilesFixture, BothCharactersNamingAnotherPlayerRaisesNothing) {
  dir.WriteFile("MARRAGE.DAT", "4\r\n");
  dir.WriteFile("MARBARD.DAT", "4\r\n");
  EXPECT_EQ(AsSpouseNumber(CheckBardFile(s, m)).Value(), 4);
  EXPECT_EQ(AsSpouseNumber(CheckVioletFile(s, m)).Value(), 4);
  EXPECT_TRUE(t.dialogs.empty());
}

// The checks that run outside any command, before the screen draws the
// Married To item and at start-up, are a step of their own: a file they
// delete is a change in the log under the player shown, with its undo
// image, in the words of what went.
TEST_F(NpcFilesFixture, AFileTheChecksDeleteOutsideACommandIsALoggedChange) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void(HeadlessConsole&)> answer;
    std::function<void(Session&)> step;
    std::string gone;
    std::string logged;
  };
  auto atStart = [](Session& session) { CheckNpcMarriageFiles(session); };
  auto beforeTheItem = [](Session& session) { CheckMarriedToForScreen(session); };
  const std::vector<Case> cases = {
      {"at start-up, a file naming no record", {{"MARRAGE.DAT", "10\r\n"}},
       [](HeadlessConsole& keys) { keys.Type(" "); }, atStart, "MARRAGE.DAT",
       "#0 P0: deleted MARRAGE.DAT, which names no player (10)"},
      {"before the item, a file naming no record", {{"MARBARD.DAT", "Bob\r\n"}},
       [](HeadlessConsole& keys) { keys.Type(" "); }, beforeTheItem, "MARBARD.DAT",
       "#0 P0: deleted MARBARD.DAT, which names no player (Bob)"},
      {"before the item, the operator removes Seth Able of a player married to both",
       {{"MARRAGE.DAT", "0\r\n"}, {"MARBARD.DAT", "0\r\n"}},
       [](HeadlessConsole& keys) {
         keys.Push(Key::Char(kEnter));
         keys.Push(Key::Char(kCtrlU));
         keys.Type("1\r");
       },
       beforeTheItem, "MARBARD.DAT", "#0 P0: divorced from Seth Able"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameDir game;
    // Each case has its own directory and session with a copy of the fixture's players, so its log
    // starts empty and must end with exactly one line.
    game.WritePlayers(dir.ReadPlayers());
    for (const auto& [name, content] : c.files) game.WriteFile(name, content);
    TestSession run(game);
    LoadCurrentPlayer(run.session);
    c.answer(run.console);
    // Runs the step with no OperatorChange open, so the check has to log the deletion by itself.
    c.step(run.session);
    EXPECT_EQ(run.console.PendingKeys(), 0u);
    EXPECT_FALSE(game.Exists(c.gone));
    const std::vector<LogLine> log = LastLogLines(run.store, 5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, c.logged);
    // The undo image is named by the id of the log line, which ties the logged change to its
    // image.
    EXPECT_TRUE(game.Exists("Korvax.UND/" + std::to_string(*log[0].id) + ".IMG"));
  }
}

// Within a command's change the deletion is one more of its writes, logged
// with it in one line.
TEST_F(NpcFilesFixture, WithinACommandTheChecksDeletionIsPartOfItsChange) {
  dir.WriteFile("MARRAGE.DAT", "10\r\n");
  Answer(" ");
  // The change is opened before the check and finished after it, so the deletion joins it. A check
  // that logged by itself here would add a second line.
  OperatorChange change(s);
  CheckMarriedToForScreen(s);
  change.Finish(s, s.CurrentIndex, "P0");
  EXPECT_FALSE(dir.Exists("MARRAGE.DAT"));
  EXPECT_EQ(LastLogLines(t.store, 5).size(), 1u);
}

// A deletion the store cannot log is not made: the report says the file is
// left, after a box that says why, and nothing is logged.
TEST_F(NpcFilesFixture, AFileWhoseDeletionCannotBeLoggedIsLeftInPlace) {
  // Puts the real host calls back when the test ends, so the refusal doesn't reach other tests.
  ScopedHostCalls host;
  RefuseAccessTo("Korvax.LOG");
  dir.WriteFile("Korvax.LOG", "");
  dir.WriteFile("MARRAGE.DAT", "10\r\n");
  // The order of keys follows the order of events: Enter closes the box that refuses the change,
  // then the space answers the pause after the report.
  t.console.Push(Key::Char(kEnter));
  Answer(" ");
  CheckNpcMarriageFiles(s);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_TRUE(dir.Exists("MARRAGE.DAT"));
  ASSERT_FALSE(t.dialogs.empty());
  EXPECT_EQ(t.dialogs[0].title, " Change Refused: ");
  ExpectRowStartsWith(8, "  The invalid MARRAGE.DAT file is left in place.");
  EXPECT_TRUE(LastLogLines(t.store, 5).empty());
}

// A deletion the host refuses leaves the file: the report says so.
TEST_F(NpcFilesFixture, AFileTheHostWillNotDeleteIsReportedAsLeftInPlace) {
  ScopedHostCalls host;
  Host().unlink = [](const char* path) {
    // The comma sets errno first and then returns -1, as a failing unlink does. Other paths go to
    // the real call.
    if (std::string_view(path).ends_with("MARRAGE.DAT")) return errno = EACCES, -1;
    return ::unlink(path);
  };
  dir.WriteFile("MARRAGE.DAT", "10\r\n");
  Answer(" ");
  CheckNpcMarriageFiles(s);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_TRUE(dir.Exists("MARRAGE.DAT"));
  ExpectRowStartsWith(8, "  The invalid MARRAGE.DAT file is left in place.");
  // Fails once for each line found, so the log must be empty, and a failure shows what was logged.
  for (const LogLine& line : LastLogLines(t.store, 5)) ADD_FAILURE() << "logged: " << line.text;
}

TEST_F(NpcFilesFixture, SlotsMoveWholeRecordsAndTrackTheSex) {
  ReadSlot(s, m, RecordNumber(3), Slot::SecondParty);
  EXPECT_FALSE(m.SameSexFlag);
  // Changes only the copy in the slot; the record on disk gets the new Charm through WriteSlot.
  m.SpouseSlot[2].Set(field::Charm, 77);
  WriteSlot(s, m, RecordNumber(3), Slot::SecondParty);
  EXPECT_EQ(dir.ReadPlayer(3).Get(field::Charm), 77);
  ReadSlot(s, m, RecordNumber(5), Slot::SecondParty);
  EXPECT_TRUE(m.SameSexFlag);
  // Slot 4 gets a known record first, so the next read can be seen to leave it alone. Reading
  // kNobody loads nothing and keeps the flag from the last real read, here true from record 5.
  m.SpouseSlot[4] = m.SpouseSlot[2];
  ReadSlot(s, m, kNobody, Slot::RequestedSpouse);
  EXPECT_EQ(m.SpouseSlot[4], m.SpouseSlot[2]);
  EXPECT_TRUE(m.SameSexFlag);
}

// WriteSlot merges by field instead of storing the whole record. After the slot is read, the game
// sets gold to 123 and Charm to 11, and the slot sets Charm to 77. The stored record must keep
// 123, which the slot never changed, and take 77 over 11.
TEST_F(NpcFilesFixture, ASlotWriteKeepsWhatTheGameWroteToOtherFieldsMeanwhile) {
  ReadSlot(s, m, RecordNumber(3), Slot::SecondParty);
  PlayerRecord game = dir.ReadPlayer(3);
  game.Set(field::GoldInHand, 123);
  game.Set(field::Charm, 11);
  std::vector<PlayerRecord> players = dir.ReadPlayers();
  players[3] = game;
  dir.WritePlayers(players);
  m.InSlot(Slot::SecondParty).Set(field::Charm, 77);
  WriteSlot(s, m, RecordNumber(3), Slot::SecondParty);
  const PlayerRecord stored = dir.ReadPlayer(3);
  EXPECT_EQ(stored.Get(field::GoldInHand), 123);
  EXPECT_EQ(stored.Get(field::Charm), 77);
  game.Set(field::Charm, 77);
  // After the write the slot and its base both equal the stored record, including the gold the
  // game wrote, so a later write compares against what is really on disk.
  EXPECT_TRUE(stored == game && m.InSlot(Slot::SecondParty) == game && m.BaseOfSlot(Slot::SecondParty) == game);
}

}  // namespace
}  // namespace korvax
