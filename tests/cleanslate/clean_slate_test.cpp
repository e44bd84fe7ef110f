/*
 * Runs the reset of one player against a game directory on disk and compares what the player file,
 * the session, the dialog log and the news and mail files hold afterwards. Game builds a directory
 * of three players and queues the keystrokes before calling CleanSlateReset, because the reset
 * takes its answers from the console while it runs. The expected stats come from kStats, one table
 * for both reset types, and dialogs are compared as flat strings in the order they appeared. The
 * tests cover a finished reset, saving before redrawing, a notice that cannot be written, and a
 * user who backs out.
 */
#include "cleanslate/clean_slate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// A stat of the victim before the reset and what each reset leaves in it.
struct Stat {
  NumberField field;
  std::int32_t before, entryLevel, postDragon;
};

// Each before value differs from its entryLevel value, so a field that a type 1 reset skips shows
// up as a mismatch. Where before equals postDragon, the field must survive a type 2 reset: Charm
// stays 44 and Kids 3, while Gems goes from 55 to 10.
const std::vector<Stat> kStats = {
    {field::HitPoints, 150, 20, 20},       {field::HitMax, 160, 20, 20},
    {field::Strength, 90, 10, 10},         {field::Defense, 80, 1, 1},
    {field::Charm, 44, 1, 44},             {field::Experience, 123456, 1, 10},
    {field::ForestFights, 7, 30, 50},      {field::PlayerFights, 1, 3, 4},
    {field::GoldInHand, 99999, 500, 500},  {field::GoldInBank, 777777, 0, 0},
    {field::Level, 11, 1, 1},              {field::WeaponNum, 9, 1, 1},
    {field::ArmourNum, 8, 1, 1},           {field::Gems, 55, 0, 10},
    {field::SeenMaster, 5, 0, 0},          {field::SeenDragon, 5, 0, 0},
    {field::SeenVioletOrBard, 5, 0, 0},    {field::HeardBardSing, 5, 0, 0},
    {field::AsleepAtInn, 5, 0, 0},         {field::IsPlayerDead, 5, 0, 0},
    {field::TimesLaid, 12, 0, 12},         {field::Kids, 3, 0, 3},
    {field::GamesWon, 2, 0, 2},            {field::WarriorKills, 6, 0, 6},
    {field::HasHorse, 1, 0, 1},            {field::FlirtedPlayer, 5, 0, 5},
    {field::WarriorSkills, 20, 0, 20},     {field::MysticSkills, 21, 0, 21},
    {field::ThiefSkills, 22, 0, 22},
};

// Record 1: an advanced player of the given class, married to record 2.
PlayerRecord Victim(int skillClass) {
  PlayerRecord p = MakePlayer("`4Bob", "Robert", kFemale);
  for (const Stat& st : kStats) p.Set(st.field, st.before);
  p.SetText(field::WeaponName, "Death Sword");
  p.SetText(field::ArmourName, "Able's Armour");
  p.Set(field::SkillClass, skillClass);
  // Three different values, so that uses that were kept, cleared or swapped between the skills can
  // be told apart.
  p.Set(field::WarriorUses, 7);
  p.Set(field::MysticUses, 8);
  p.Set(field::ThiefUses, 9);
  p.Set(field::MarriedTo, 2);
  return p;
}

struct Game {
  explicit Game(int skillClass) {
    // The position in this list is the record number, so the victim has a neighbour on either side
    // and its spouse, Cy, exists.
    dir.WritePlayers({MakePlayer("Al"), Victim(skillClass), MakePlayer("Cy")});
    s.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(s);
    // Whatever was logged while loading is dropped, so the tests compare a log that begins with
    // the reset itself.
    t.dialogs.clear();
  }
  // Answers the opening message and the question, then the type prompt.
  void Run(char answer, const std::vector<Key>& typeKeys) {
    // The keys are queued in the order the dialogs ask for them. The last two Enters close the two
    // messages after a finished reset; a run that stops at the question or at the type prompt
    // shows one closing message and needs just one of them.
    t.console.Push(Key::Char(kEnter));
    t.console.Push(Key::Char(answer));
    for (const Key& k : typeKeys) t.console.Push(k);
    t.console.Push(Key::Char(kEnter));
    t.console.Push(Key::Char(kEnter));
    CleanSlateReset(s);
  }
  void RunType(int type) {
    // '0' + type gives the digit key, so type 2 sends '2'. This holds for types of one digit.
    Run('y', {Key::Char(kCtrlU), Key::Char(static_cast<std::uint8_t>('0' + type)), Key::Char(kEnter)});
  }

  // The order of these members matters: t is built from dir and s refers into t. Destruction runs
  // the other way, so the session is gone before its directory object.
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
};

std::vector<std::string> Dialogs(const std::vector<DialogEvent>& log) {
  std::vector<std::string> out;
  for (const DialogEvent& e : log) out.push_back(e.kind + "/" + e.title + "/" + e.text);
  return out;
}

const std::string kQuestion = "yesno/ Do \"Clean Slate\" Reset Now?: /Okay to do reset of Bob?";
const std::string kInProgress = "message/ Player Status Info: /Clean Slate Reset of Player In Progress!";
const std::string kTypePrompt =
    "number/ Enter Selection /Choose Reset Type (1=Entry-Level, 2=Post-Dragon): ";

TEST(CleanSlate, ResetsByTypeAndClassTellsThePlayerAndSaves) {
  struct Case {
    int type, skillClass;
    std::int32_t warriorUses, mysticUses, thiefUses;
  };
  // At entry level, class 1, 2 or 3 gets one use of its own skill and none of the others: class 2
  // goes from 7, 8, 9 to 0, 1, 0. Class 0 at entry level and class 2 after the dragon keep 7, 8,
  // 9.
  for (const Case& c : {Case{1, 1, 1, 0, 0}, Case{1, 2, 0, 1, 0}, Case{1, 3, 0, 0, 1},
                        Case{1, 0, 7, 8, 9}, Case{2, 2, 7, 8, 9}}) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << ", class " << c.skillClass);
    Game g(c.skillClass);
    g.dir.WriteFile("LOGNOW.TXT", "earlier news\r\n");
    // Starting from the loaded record means that a field not overwritten below must come through
    // unchanged, since whole records are compared.
    PlayerRecord expected = g.s.CurrentPlayer;
    for (const Stat& st : kStats) expected.Set(st.field, c.type == 1 ? st.entryLevel : st.postDragon);
    expected.SetText(field::WeaponName, "Stick");
    expected.SetText(field::ArmourName, "Coat");
    expected.Set(field::WarriorUses, c.warriorUses);
    expected.Set(field::MysticUses, c.mysticUses);
    expected.Set(field::ThiefUses, c.thiefUses);

    g.RunType(c.type);

    EXPECT_EQ(g.dir.ReadPlayer(1), expected);
    EXPECT_EQ(g.s.CurrentPlayer, expected);
    EXPECT_EQ(g.dir.ReadPlayer(1).Get(field::MarriedTo), 2);
    EXPECT_EQ(Dialogs(g.t.dialogs),
              (std::vector<std::string>{
                  kInProgress, kQuestion, kTypePrompt,
                  "message/ Clean State Info: /`4Bob has been punished!  Stats Reset Finished!",
                  "message/ Clean Slate Note: /Player has been notified by mail, Daily News messages."}));
    const std::string mailHead =
        "  `%Attention: `$`4Bob:  {Clean Slate Message #" + std::to_string(c.type) + "]\r\n";
    EXPECT_EQ(g.dir.ReadFile("MAIL1.DAT").substr(0, mailHead.size()), mailHead);
    // The old line stays in front, so the news must be appended and not replaced. The article
    // follows the type: "an" before Entry-Level, "a" before Post-Dragon.
    const std::string newsHead = "earlier news\r\n  `!`4Bob `0received " +
                                 std::string(c.type == 1 ? "an `9Entry-Level" : "a `9Post-Dragon") +
                                 " `@\"Clean Slate\" `0reset today\r\n";
    EXPECT_EQ(g.dir.ReadFile("LOGNOW.TXT").substr(0, newsHead.size()), newsHead);
    // A lock or journal file left behind in the directory would lengthen this list and fail the
    // test.
    EXPECT_EQ(g.dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "MAIL1.DAT", "PLAYER.DAT"}));
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += g.s.Screen().RowText(row);
    EXPECT_NE(screen.find("Stick"), std::string::npos) << "the screen is redrawn with the reset stats";
  }
}

TEST(CleanSlate, TheScreenIsDrawnWithTheSavedStatsBeforeTheClosingWords) {
  Game g(1);
  // Stands in for the editor's drawing and notes whether the reset had
  // reached the file by then.
  g.s.MainScreenPainter = [](Session& s) {
    PlayerRecord stored;
    // Reads the record back from the file, so drawing the screen before the write would show up as
    // a difference from the session's copy.
    ReadPlayerRecord(s, s.CurrentIndex.Value(), stored);
    // The event goes into the log that also takes the dialogs, so one list proves the order: after
    // the type prompt and before the closing messages.
    s.DialogLog->push_back({"redraw", "", stored == s.CurrentPlayer ? "saved" : "unsaved"});
  };
  g.RunType(1);
  EXPECT_EQ(Dialogs(g.t.dialogs),
            (std::vector<std::string>{
                kInProgress, kQuestion, kTypePrompt, "redraw//saved",
                "message/ Clean State Info: /`4Bob has been punished!  Stats Reset Finished!",
                "message/ Clean Slate Note: /Player has been notified by mail, Daily News messages."}));
}

TEST(CleanSlate, ANoticeThatCannotBeWrittenRefusesTheWholeReset) {
  for (bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "LOGNOW.TXT is a directory" : "LOGNOW.TXT is read-only");
    Game g(1);
    if (directory) {
      // A directory with this name cannot be opened for writing as a file, so no replaced host
      // call is needed for this pass.
      std::filesystem::create_directory(g.dir.File("LOGNOW.TXT"));
    } else {
      g.dir.WriteFile("LOGNOW.TXT", "news\r\n");
    }
    const std::string file = g.dir.ReadFile("PLAYER.DAT");
    const PlayerRecord shown = g.s.CurrentPlayer;
    // Built before the refusal is set and destroyed at the end of the pass, so the refusal stays
    // within this scope.
    ScopedHostCalls restore;
    if (!directory) testing::RefuseAccessTo("LOGNOW.TXT");
    g.RunType(1);
    EXPECT_EQ(g.dir.ReadFile("PLAYER.DAT"), file);
    EXPECT_EQ(g.s.CurrentPlayer, shown);
    // MAIL1.DAT is absent: when the news cannot be written, the mail must not be left behind
    // either.
    EXPECT_EQ(g.dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "PLAYER.DAT"}));
    EXPECT_EQ(Dialogs(g.t.dialogs).back(), "message/ Change Refused: /" + g.dir.GamePath() +
                                               "LOGNOW.TXT|cannot be written: access denied.|No changes made.");
    EXPECT_FALSE(g.dir.Exists("Korvax.JNL"));
  }
}

TEST(CleanSlate, AMissingNewsFileIsCreatedAndTheResetStillSaved) {
  Game g(1);
  g.RunType(2);
  EXPECT_EQ(g.dir.ReadFile("LOGNOW.TXT"),
            "  `!`4Bob `0received a `9Post-Dragon `@\"Clean Slate\" `0reset today\r\n"
            "  `0from the Sysop, as `@punishment `0for abusing the LORD game.\r\n"
            "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= \r\n");
  // 10 is the post-dragon value; entry level would give 0, and an untouched record would still
  // hold 55.
  EXPECT_EQ(g.dir.ReadPlayer(1).Get(field::Gems), 10);
}

TEST(CleanSlate, NoOrNoValidTypeChangesNothing) {
  struct Case {
    const char* what;
    char answer;
    std::vector<Key> typeKeys;
    std::vector<std::string> dialogs;
  };
  // Answering no skips the type prompt altogether, which is why kTypePrompt is missing from the
  // first list. Cancelling the prompt is treated as an invalid response and ends with a warning.
  const std::vector<Case> cases = {
      {"No", 'n', {}, {kInProgress, kQuestion, "message/ Player Status Info: /\"Clean Slate\" Changes aborted!"}},
      {"type prompt cancelled",
       'y',
       {Key::Char(kEscape)},
       {kInProgress, kQuestion, kTypePrompt,
        "message/ Clean Slate Warning: /Invalid response entered. Terminating process."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(2);
    g.dir.WriteFile("LOGNOW.TXT", "earlier news\r\n");
    const PlayerRecord before = g.s.CurrentPlayer;
    const std::string file = g.dir.ReadFile("PLAYER.DAT");
    g.Run(c.answer, c.typeKeys);
    EXPECT_EQ(Dialogs(g.t.dialogs), c.dialogs);
    EXPECT_EQ(g.s.CurrentPlayer, before);
    EXPECT_EQ(g.dir.ReadFile("PLAYER.DAT"), file);
    EXPECT_EQ(g.dir.ReadFile("LOGNOW.TXT"), "earlier news\r\n");
    // No MAIL1.DAT appears, so a player whose reset was called off gets no notice of one.
    EXPECT_EQ(g.dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "PLAYER.DAT"}));
  }
}

}  // namespace
}  // namespace korvax
