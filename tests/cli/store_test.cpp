#include <gtest/gtest.h>

#include "app/run.h"
#include "cli/exit_status.h"
#include "cli_fixture.h"
#include "dosfs/host_calls.h"
#include "editor/main_screen.h"
#include "marriage/change_marriage.h"
#include "marriage/marriage_world.h"
#include "playerdb/change_images.h"
#include "playerdb/record_access.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;
using testing::RecordBytes;

struct StoreFixture : testing::UtcCliFixture {
  // A log line of change id made at second t, and its image.
  std::string Line(std::int64_t t, std::uint32_t id, const std::string& text) const {
    return LogTime(1'000'000'000 + t) + "  " + std::to_string(id) + "  " + text + "\r\n";
  }
  std::string Image(std::uint32_t id, int gems) const {
    PlayerRecord before = game.ReadPlayer(2);
    PlayerRecord after = before;
    after.Set(field::Gems, gems);
    JournalChange c{std::to_string(id), "", {}};
    c.pid = 1;
    c.host = "old";
    c.entries = {{JournalEntry::Kind::Record, "PLAYER.DAT", 2, std::nullopt, RecordBytes(before), RecordBytes(after)}};
    c.complete = {1};
    return FormatChange(c);
  }
  void Store(const testing::TempGameDir& dir, const std::string& log,
             const std::vector<std::pair<std::uint32_t, int>>& images) const {
    dir.WriteFile("Korvax.LOG", log);
    std::filesystem::create_directories(dir.File("Korvax.UND"));
    for (auto [id, gems] : images) dir.WriteFile("Korvax.UND/" + std::to_string(id) + ".IMG", Image(id, gems));
  }
};

// The store an older Korvax kept where it was started moves into the game
// directory once, told in one line, and every way of reaching the game then
// shares its history and its IDs.
TEST_F(StoreFixture, AStoreOfTheStartDirectoryMovesInOnceAndIsTheGamesFromThen) {
  start.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  Store(start, Line(1, 1, "#2 Cass: Gems 5 -> 6") + Line(2, 2, "#2 Cass: Gems 6 -> 7"), {{1, 6}, {2, 7}});
  EXPECT_EQ(Run({"history"}), 0) << err;
  EXPECT_EQ(err, "korvax: moved the change log of " + start.Path().string() +
                     " into the game directory: 2 changes, none renumbered\n");
  EXPECT_EQ(out, LogTime(1'000'000'001) + "  1  #2 Cass: Gems 5 -> 6\n" + LogTime(1'000'000'002) +
                     "  2  #2 Cass: Gems 6 -> 7\n" + LogTime(kNow) + "  3  moved in the change log of " +
                     start.Path().string() + ": 2 changes, none renumbered" + out.substr(out.rfind(" (check ")));
  EXPECT_EQ(start.Entries(), std::vector<std::string>{"Korvax.CFG"});
  EXPECT_EQ(game.Entries("Korvax.UND"), (std::vector<std::string>{"1.IMG", "2.IMG"}));
  // From the start directory without --dir, and from anywhere with it.
  EXPECT_EQ(RunRaw({"set", "0", "Gems=9"}), 0) << err;
  EXPECT_EQ(err, "");
  PlayerRecord cass = game.ReadPlayer(2);
  cass.Set(field::Gems, 7);
  game.WritePlayers({game.ReadPlayer(0), game.ReadPlayer(1), cass});
  EXPECT_EQ(Run({"undo", "2"}), 0) << err;
  EXPECT_EQ(out, "Undoing change 2: #2 Cass: Gems 6 -> 7\nLogged as change 5.\n");
  EXPECT_EQ(LastLogLines(ChangeStore(game.GamePath()), 2)[0].text, "#0 Arin: set: Gems 5 -> 9");
}

// Both directories have a store: the logs merge in time order, a change
// whose ID the game's store has too is renumbered after the highest of
// both, and its image and the undos that name it go with it.
TEST_F(StoreFixture, TwoStoresMergeInTimeOrderAndWhatClashesIsRenumbered) {
  Store(game, Line(10, 1, "#2 Cass: Gems 5 -> 6") + Line(30, 2, "#2 Cass: Gems 6 -> 7"), {{1, 6}, {2, 7}});
  Store(start,
        Line(20, 1, "#2 Cass: Gems 5 -> 8") + "a note typed by hand\r\n" + Line(40, 2, "#2 Cass: Gems 8 -> 9") +
            Line(50, 3, "undo of 1: #2 Cass: Gems 8 -> 5"),
        {{1, 8}, {2, 9}, {3, 5}});
  EXPECT_EQ(Run({"history"}), 0) << err;
  EXPECT_EQ(err, "korvax: moved the change log of " + start.Path().string() +
                     " into the game directory: 3 changes, renumbered 1-2 -> 4-5\n");
  const std::string merged = out.substr(0, out.rfind('\n', out.size() - 2) + 1);
  EXPECT_EQ(merged, LogTime(1'000'000'010) + "  1  #2 Cass: Gems 5 -> 6\n" + LogTime(1'000'000'020) +
                        "  4  #2 Cass: Gems 5 -> 8\na note typed by hand\n" + LogTime(1'000'000'030) +
                        "  2  #2 Cass: Gems 6 -> 7\n" + LogTime(1'000'000'040) + "  5  #2 Cass: Gems 8 -> 9\n" +
                        LogTime(1'000'000'050) + "  3  undo of 4: #2 Cass: Gems 8 -> 5\n");
  EXPECT_NE(out.find("  6  moved in the change log of "), std::string::npos) << out;
  EXPECT_EQ(game.Entries("Korvax.UND"), (std::vector<std::string>{"1.IMG", "2.IMG", "3.IMG", "4.IMG", "5.IMG"}));
  const StoredImage renumbered = ReadUndoImage(ChangeStore(game.GamePath()), 4, kNow);
  ASSERT_TRUE(renumbered.change) << renumbered.problem;
  EXPECT_EQ(RecordImage(renumbered.change->entries[0].bytes).Get(field::Gems), 8);
  EXPECT_TRUE(start.Entries().empty());
  // Moved in once: the next run finds nothing to move, and the IDs go on.
  EXPECT_EQ(Run({"set", "2", "Gems=9"}), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(LastLogLines(ChangeStore(game.GamePath()), 1)[0].id, 7u);
  EXPECT_EQ(Run({"undo", "2"}), 1) << "Gems was changed since";
}

// A number in an undo line of the older log that no change ID can be (past
// 32 bits, past 64) names no change: the line is moved in as it stands,
// and not taken for the change its low bits would name.
TEST_F(StoreFixture, AnUndoOfANumberNoChangeHasIsMovedInAsItStands) {
  Store(game, Line(10, 1, "#2 Cass: Gems 5 -> 6"), {});
  const std::vector<std::string> undos = {"undo of 4294967297: #2 Cass: Gems 8 -> 5",
                                          "undo of 99999999999999999999: #2 Cass: Gems 8 -> 5"};
  Store(start, Line(20, 1, "#2 Cass: Gems 5 -> 8") + Line(30, 2, undos[0]) + Line(40, 3, undos[1]), {});
  EXPECT_EQ(Run({"history"}), 0) << err;
  EXPECT_EQ(err, "korvax: moved the change log of " + start.Path().string() +
                     " into the game directory: 3 changes, renumbered 1 -> 4\n");
  const std::vector<LogLine> log = LastLogLines(ChangeStore(game.GamePath()), 4);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].line, LogTime(1'000'000'020) + "  4  #2 Cass: Gems 5 -> 8");
  EXPECT_EQ(log[1].text, undos[0]);
  EXPECT_EQ(log[2].text, undos[1]);
  EXPECT_TRUE(start.Entries().empty());
}

// A store is only taken from a directory that is no game directory itself
// and whose configuration names this game; a journal an older Korvax left
// there is of a format never applied, and goes aside.
TEST_F(StoreFixture, AStoreIsTakenOnlyFromWhereThisGameWasConfiguredAndAnOldJournalGoesAside) {
  testing::TempGameDir other;
  const std::string log = Line(1, 1, "#2 Cass: Gems 5 -> 6");
  for (const std::string& config : {other.GamePath(), std::string()}) {
    Store(start, log, {{1, 6}});
    if (!config.empty()) start.WriteFile("Korvax.CFG", config + "\r\n");
    if (config.empty()) start.WriteFile("PLAYER.DAT", "");
    EXPECT_EQ(Run({"history"}), 0) << err;
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(start.ReadFile("Korvax.LOG"), log);
    EXPECT_FALSE(game.Exists("Korvax.LOG"));
    for (const std::string& name : start.Entries()) std::filesystem::remove_all(start.File(name));
  }
  start.WriteFile("Korvax.JNL", "korvax-change 1 1718000000000-1 marriage change 1 for Arin (#0)\n");
  EXPECT_EQ(Run({"set", "0", "Gems=9"}), 0) << err;
  EXPECT_NE(err.find("the journal of a change cut off under an older Korvax in " + start.Path().string() +
                     " was not applied; it was set aside in the game directory as Korvax.JNL.damaged-"),
            std::string::npos)
      << err;
  EXPECT_TRUE(start.Entries().empty());
  EXPECT_EQ(Run({"check", "--json"}), 1);
  const auto report = nlohmann::json::parse(out);
  ASSERT_EQ(report["findings"].size(), 1u) << out;
  EXPECT_EQ(report["findings"][0]["kind"], "store-set-aside");
}

// A change cut off in the game's own store is settled with the log as it
// was: the older store waits to be moved in until then.
TEST_F(StoreFixture, AStoreIsMovedInOnlyOnceTheGamesCutOffChangeIsSettled) {
  start.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  Store(start, Line(1, 1, "#2 Cass: Gems 5 -> 6"), {{1, 6}});
  const PlayerRecord arin = game.ReadPlayer(0);
  PlayerRecord rich = arin;
  rich.Set(field::Gems, 50);
  PlayerRecord poor = game.ReadPlayer(1);
  poor.Set(field::Gems, 0);
  JournalChange cut{"1", "a change over two records", {}};
  cut.pid = 1;
  cut.host = "h";
  PlantCutOffChange(cut, rich, poor);
  EXPECT_EQ(Run({"history"}), 0);
  EXPECT_EQ(out + err, "");
  EXPECT_TRUE(start.Exists("Korvax.LOG"));
  testing::TestSession t(game);
  t.console.Push(Key::Char('y'));
  SettleUnfinishedChange(t.session);
  EXPECT_EQ(game.ReadPlayer(0), arin);
  EXPECT_EQ(Run({"history"}), 0) << err;
  EXPECT_NE(err.find("moved the change log of "), std::string::npos) << err;
  EXPECT_NE(out.find("  1  rolled back change 1: a change over two records\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  2  #2 Cass: Gems 5 -> 6\n"), std::string::npos) << out;
}

// Nothing is written that cannot be logged: a store that cannot be written
// refuses the command before it touches a game file, naming the file.
TEST_F(StoreFixture, AStoreThatCannotBeWrittenRefusesEveryChangeAndChangesNothing) {
  ASSERT_EQ(Run({"set", "1", "Gems=7"}), 0) << err;
  PlayerRecord cass = game.ReadPlayer(2);
  cass.Set(field::Gems, -1);
  game.WritePlayers({game.ReadPlayer(0), game.ReadPlayer(1), cass});
  const auto players = game.ReadPlayers();
  const std::string log = game.ReadFile("Korvax.LOG");
  struct Case {
    std::string refused;  // the path's end
    std::string named;
  };
  const std::vector<Case> cases = {
      {"Korvax.LOG", game.Path().string() + "/Korvax.LOG cannot be written (access denied)"},
      {"Korvax.UND", game.Path().string() + "/Korvax.UND cannot be written (access denied)"},
      {game.Path().filename().string(), game.Path().string() + "/Korvax.JNL cannot be written (access denied)"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "0", "Gems=9"}, {"repair", "--all"}, {"undo"}}) {
      SCOPED_TRACE(c.refused + ", " + args[0]);
      ScopedHostCalls restore;
      testing::RefuseAccessTo(c.refused);
      EXPECT_EQ(Run(args), kExitNoPermission);
      EXPECT_EQ(err, "korvax: the change store cannot be written: " + c.named + "; nothing was changed\n");
      EXPECT_EQ(game.ReadPlayers(), players);
      EXPECT_EQ(game.ReadFile("Korvax.LOG"), log);
      EXPECT_FALSE(game.Exists("Korvax.JNL"));
    }
  }
  // On the screen: a box, and the player shown as stored.
  testing::TestSession t(game);
  t.session.CurrentIndex = RecordNumber(1);
  LoadCurrentPlayer(t.session);
  t.console.Push(Key::Char(kCtrlU));
  t.console.Type("42\r");
  t.console.Push(Key::Char(kEnter));
  ScopedHostCalls restore;
  testing::RefuseAccessTo("Korvax.LOG");
  RunCommand(t.session, 'I');
  ASSERT_FALSE(t.dialogs.empty());
  EXPECT_EQ(t.dialogs.back().title, " Change Refused: ");
  EXPECT_EQ(t.dialogs.back().text, "The change store cannot be written: " + cases[0].named + ".|No changes made.");
  EXPECT_EQ(t.session.CurrentPlayer, players[1]);
  EXPECT_EQ(game.ReadPlayers(), players);
}

// A link planted as a notice file, as a file of the store or as a new file
// in the making leads no byte out of the game directory: the change is
// refused with the link named, or the link is replaced, never followed.
TEST_F(StoreFixture, LinksAsNoticeStoreOrNewFilesAreRefusedOrReplacedAndNothingOutsideIsWritten) {
  testing::TempGameDir outside;
  outside.WriteFile("target", "outside\r\n");
  const auto target = outside.File("target");
  std::filesystem::create_symlink(target, game.File("Korvax.LOG"));
  EXPECT_EQ(Run({"set", "0", "Gems=9"}), kExitNoPermission);
  EXPECT_EQ(err, "korvax: the change store cannot be written: " + game.Path().string() +
                     "/Korvax.LOG is no file to write (it is a symbolic link); nothing was changed\n");
  std::filesystem::remove(game.File("Korvax.LOG"));
  // A link under the journal's name is no journal: it goes aside.
  std::filesystem::create_symlink(target, game.File("Korvax.JNL"));
  EXPECT_EQ(Run({"set", "0", "Gems=9"}), 0) << err;
  EXPECT_NE(err.find("Korvax.JNL was not applied: it is a symbolic link. It was set aside as Korvax.JNL.damaged-"),
            std::string::npos)
      << err;
  EXPECT_FALSE(game.Exists("Korvax.JNL"));
  std::filesystem::remove_all(game.File("Korvax.UND"));
  std::filesystem::create_symlink(outside.Path(), game.File("Korvax.UND"));
  EXPECT_EQ(Run({"set", "0", "Gems=9"}), kExitNoPermission);
  EXPECT_NE(err.find("Korvax.UND is no directory to write (it is a symbolic link)"), std::string::npos) << err;
  std::filesystem::remove(game.File("Korvax.UND"));
  EXPECT_EQ(outside.Entries(), std::vector<std::string>{"target"});

  // A marriage whose notice would go through a link: refused, the box
  // naming the file.
  MarriageWorld w({kMale, kFemale});
  std::filesystem::create_symlink(target, w.dir.File("mail1.dat"));
  w.Start(0);
  w.Request(1);
  for (int i = 0; i < 20; ++i) w.t.console.Push(Key::Char(kEnter));
  ChangeMarriage(w.s);
  EXPECT_TRUE(w.Showed(" Change Refused: ",
                       w.dir.GamePath() + "mail1.dat|cannot be written: it is a symbolic link.|No changes made."));
  EXPECT_EQ(w.MarriedTo(0), -1);
  // A marriage to Seth Able over a link planted as its new file's old fixed
  // name: made, and the link is gone at the next start.
  MarriageWorld seth({kFemale});
  std::filesystem::create_symlink(target, seth.dir.File("MARBARD.DAT.korvax-new"));
  seth.Start(0);
  seth.Request(-2);
  for (int i = 0; i < 20; ++i) seth.t.console.Push(Key::Char(kEnter));
  ChangeMarriage(seth.s);
  EXPECT_EQ(seth.BardNames(), 0);
  EXPECT_EQ(outside.ReadFile("target"), "outside\r\n");
  SettleUnfinishedChange(seth.s);
  EXPECT_FALSE(std::filesystem::is_symlink(seth.dir.File("MARBARD.DAT.korvax-new")));

  // A day file planted as a link: the new day takes the link away, and
  // nothing behind it is read into the change's image.
  outside.WriteFile("secret", "the sysop's secret\r\n");
  std::filesystem::create_symlink(outside.File("secret"), game.File("Info.0"));
  testing::TestSession t(game);
  LoadCurrentPlayer(t.session);
  for (int i = 0; i < 10; ++i) t.console.Push(Key::Char(kEnter));
  RunCommand(t.session, '*');
  EXPECT_FALSE(std::filesystem::is_symlink(game.File("Info.0")));
  EXPECT_EQ(outside.ReadFile("secret"), "the sysop's secret\r\n");
  std::string hex;
  for (char c : std::string("sysop's secret")) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    hex += two;
  }
  for (const auto& e : std::filesystem::directory_iterator(game.File("Korvax.UND"))) {
    EXPECT_EQ(game.ReadFile("Korvax.UND/" + e.path().filename().string()).find(hex), std::string::npos);
  }
}

}  // namespace
}  // namespace korvax
