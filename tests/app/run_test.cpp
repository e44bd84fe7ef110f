/*
 * Drives start-up, from finding the game directory to the closing credits, with scripted keys in
 * place of an operator. Two temporary directories stand in for the host: one is the working
 * directory, where Korvax.CFG is looked for, the other holds the game's files. A test writes its
 * files and queues its keys first, since LoadConfiguration and RunKorvax read keys as they go and
 * running out of them throws KeyScriptExhausted. It then checks the session's paths and current
 * player, the recorded dialogs and what is left on disk.
 */
#include "app/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "codepage/cp437.h"
#include "dosfs/dos_error.h"
#include "session/text.h"
#include "support/game_dir.h"
#include "terminal/headless_console.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// Korvax.CFG lives in the working directory, so each test runs in its own.
struct RunFixture : ::testing::Test {
  TempGameDir work;
  TempGameDir game;
  // Built from game, so it must stay declared behind it; s in turn refers into t.
  TestSession t{game};
  Session& s = t.session;
  // Taken while the fixture is constructed, before SetUp moves the process into work.
  std::filesystem::path saved = std::filesystem::current_path();

  void SetUp() override {
    std::filesystem::current_path(work.Path());
    game.WritePlayers({MakePlayer("First"), MakePlayer("Second")});
  }
  // Runs before the members are destroyed, so the process has already left work when that
  // directory's destructor runs.
  void TearDown() override { std::filesystem::current_path(saved); }
  // Ctrl-U empties the field first, so the text is the whole answer even where the prompt offers
  // an earlier one; with "" the answer is truly empty.
  void TypeLine(const std::string& text) {
    t.console.Push(Key::Char(kCtrlU));
    t.console.Type(text + "\r");
  }
};

// The answer is stored as typed with a separator behind it, once it names a
// directory that holds a PLAYER.DAT in any case.
TEST_F(RunFixture, InstallPromptStoresTheDirectoryWithABackslash) {
  // Lower case on disk, while the last case types /LORD: on a host that tells case apart, only a
  // lookup that ignores case finds it.
  std::filesystem::create_directory(game.File("lord"));
  game.WriteFile("lord/player.dat", game.ReadFile("PLAYER.DAT"));
  const std::string dir = game.Path().string();
  std::string upper = dir;
  for (char& ch : upper) ch = UpperCaseChar(ch);
  // One answer at three stages: as typed, as written to Korvax.CFG, and as the session uses it. A
  // typed "/" at the end already counts as the separator, so only the other two get a backslash;
  // the upper-casing shows in the session's path but not in the file.
  struct Case {
    std::string typed;
    std::string stored;
    std::string gamePath;
  } cases[] = {
      {dir, dir + "\\\r\n", upper + "\\"},
      {dir + "/", dir + "/\r\n", upper + "/"},
      {dir + "/LORD", dir + "/LORD\\\r\n", upper + "/LORD\\"},
  };
  for (const auto& c : cases) {
    // With a Korvax.CFG from the case before, no question would be asked and the typed keys would
    // stay queued.
    std::filesystem::remove(work.File("Korvax.CFG"));
    TypeLine(c.typed);
    // The return value is the stored line without its two line-end characters.
    EXPECT_EQ(LoadConfiguration(s), c.stored.substr(0, c.stored.size() - 2)) << c.typed;
    EXPECT_EQ(work.ReadFile("Korvax.CFG"), c.stored) << c.typed;
    EXPECT_EQ(s.Paths.Directory(), c.gamePath) << c.typed;
    EXPECT_EQ(t.dialogs.back().title, " Installation ");
    EXPECT_EQ(t.dialogs.back().text, "Enter directory path to LORD");
  }
  // Nothing typed names the current directory.
  std::filesystem::remove(work.File("Korvax.CFG"));
  // The working directory now holds a player file itself, which makes the empty answer acceptable.
  work.WriteFile("PLAYER.DAT", game.ReadFile("PLAYER.DAT"));
  TypeLine("");
  LoadConfiguration(s);
  // An empty answer gets no separator, as a lone backslash would name the root rather than the
  // current directory.
  EXPECT_EQ(work.ReadFile("Korvax.CFG"), "\r\n");
  EXPECT_EQ(s.Paths.Directory(), "");
}

// A path that names no directory, or one without PLAYER.DAT, is said to be
// so, as typed, and asked for again with the answer offered; Escape then
// ends the run without a Korvax.CFG.
TEST_F(RunFixture, InstallPromptAsksAgainUntilThePathHoldsAPlayerFileOrEscape) {
  std::filesystem::create_directory(game.File("Empty"));
  const std::string dir = game.Path().string();
  TypeLine(dir + "/nowhere");
  TypeLine(dir + "/Empty");
  TypeLine("");
  t.console.Push(Key::Char(kEscape));
  EXPECT_THROW(LoadConfiguration(s), NoGameDirectory);
  std::vector<std::string> prompts;
  for (const DialogEvent& d : t.dialogs) prompts.push_back(d.title + d.text);
  // Comparing the whole list fixes the order and number of prompts: the first question, then one
  // for each of the three refused answers, the last of which meets Escape.
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         " Installation Enter directory path to LORD",
                         " Installation " + dir + "/nowhere does not exist; type another path, or Esc to quit",
                         " Installation " + dir + "/Empty holds no PLAYER.DAT; type another path, or Esc to quit",
                         " Installation The current directory holds no PLAYER.DAT; type another path, or Esc to quit",
                     }));
  EXPECT_FALSE(work.Exists("Korvax.CFG"));
  EXPECT_TRUE(work.Entries().empty());

  // The answer comes back selected: typing replaces it, End mends it.
  TypeLine(dir + "/nowhere");
  t.console.Push(Key::Special(KeyKind::End));
  // Seven backspaces take away the seven letters of "nowhere", leaving the game directory with its
  // slash, which is stored with nothing added.
  t.console.Type(std::string(7, static_cast<char>(kBackspace)) + "\r");
  LoadConfiguration(s);
  EXPECT_EQ(work.ReadFile("Korvax.CFG"), dir + "/\r\n");
}

TEST_F(RunFixture, EscapeAtTheInstallPromptEndsTheRunWithNoConfiguration) {
  t.console.Push(Key::Char(kEscape));
  EXPECT_THROW(RunKorvax(s, ""), NoGameDirectory);
  EXPECT_FALSE(work.Exists("Korvax.CFG"));
}

TEST_F(RunFixture, ConfigurationKeepsTheFirst80CharactersOfTheFirstLine) {
  // Of the 100 letters 80 survive, and the second line plays no part.
  work.WriteFile("Korvax.CFG", std::string(100, 'a') + "\r\nsecond\r\n");
  LoadConfiguration(s);
  EXPECT_EQ(s.Paths.Directory(), std::string(80, 'A'));
  // A line without a line end is still read, and unlike an answer typed at the prompt it gets no
  // separator.
  work.WriteFile("Korvax.CFG", "/srv/lord");
  LoadConfiguration(s);
  EXPECT_EQ(s.Paths.Directory(), "/SRV/LORD");
  EXPECT_TRUE(t.dialogs.empty());
  EXPECT_FALSE(work.Exists("Korvax.CFX"));
}

// A game directory named in the host's own UTF-8 spelling is used as it
// stands; typed in DOS fashion it would be upper-cased and its bytes taken
// for code page letters.
TEST_F(RunFixture, AGameDirectoryInTheHostsUtf8SpellingIsUsedAsItStands) {
  const std::string cafe = "Caf\xC3\xA9";
  std::filesystem::create_directory(game.File(cafe));
  PlayerRecord found = MakePlayer("Found");
  // The raw bytes of one record make a complete player file.
  game.WriteFile(cafe + "/PLAYER.DAT", std::string(found.Raw().begin(), found.Raw().end()));
  const std::string path = game.GamePath() + cafe + "/";
  work.WriteFile("Korvax.CFG", path + "\r\n");
  t.console.Type("q\r");
  EXPECT_EQ(RunKorvax(s, ""), 0);
  EXPECT_EQ(s.Paths.Directory(), path);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Found");
}

TEST_F(RunFixture, AWholeRunShowsTheEditorAndEndsWithTheCredits) {
  work.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  t.console.Type("]");
  t.console.Type("q\r");
  EXPECT_EQ(RunKorvax(s, "/debug"), 0);
  EXPECT_TRUE(s.DebugMode);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Second");
  ASSERT_FALSE(t.dialogs.empty());
  EXPECT_EQ(t.dialogs.back().title, " Quillmar LORD Tharnel Credits: ");
  EXPECT_NE(t.dialogs.back().text.find("||Release Date:  May 14th, 2007. LORD Path: "), std::string::npos);
  // The run used exactly the keys given: "]" to page to the second record, "q" to leave, Enter to
  // close the credits.
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  for (const auto& name : game.Entries()) EXPECT_NE(name.back(), 'X') << name;
}

TEST_F(RunFixture, AGamePathWithoutBackslashHasTheFileNamesAppendedDirectly) {
  PlayerRecord prefixed = MakePlayer("Prefixed");
  // "/old" joined straight to PLAYER.DAT gives OLDPLAYER.DAT in the game directory itself, so that
  // file is read and not the fixture's PLAYER.DAT.
  game.WriteFile("OLDPLAYER.DAT", std::string(prefixed.Raw().begin(), prefixed.Raw().end()));
  work.WriteFile("Korvax.CFG", game.Path().string() + "/old\r\n");
  t.console.Type("q\r");
  EXPECT_EQ(RunKorvax(s, ""), 0);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "Prefixed");
  EXPECT_EQ(s.Paths.News(), s.Paths.Directory() + "LOGNOW.TXT");
  EXPECT_TRUE(s.Paths.Directory().ends_with("/OLD")) << s.Paths.Directory();
}

TEST_F(RunFixture, AMissingGameDirectoryIsReportedAsSuchBeforeAnyRecordIsRead) {
  // The directory checked ends at the last separator, so "nowhere/old" is reported as "nowhere/".
  // "PLAYER.DAT/" exists as a file, yet counts as missing because it is no directory.
  struct Case {
    std::string line;     // of Korvax.CFG, behind the game directory
    std::string missing;  // the directory named as written, behind the game directory
  } cases[] = {
      {"nowhere/", "nowhere/"},
      {"nowhere\\deeper\\", "nowhere\\deeper\\"},
      {"nowhere/old", "nowhere/"},  // a prefix of the file names
      {"PLAYER.DAT/", "PLAYER.DAT/"},
      {"no\x1b[2Jwhere/", "no\x1b[2Jwhere/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    work.WriteFile("Korvax.CFG", game.GamePath() + c.line + "\r\n");
    try {
      RunKorvax(s, "");
      ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.Code(), dos::kPathNotFound);
      EXPECT_EQ(std::string(e.what()), "I/O error 3 (path not found): the game directory " + game.GamePath() +
                                           c.missing + ", read from Korvax.CFG, does not exist");
      // The message keeps the path's bytes raw, so the escape byte goes only when VisibleText
      // prepares it for display.
      EXPECT_EQ(VisibleText(e.what()).find('\x1b'), std::string::npos);
    }
    EXPECT_TRUE(t.dialogs.empty());
    EXPECT_EQ(work.Entries(), std::vector<std::string>{"Korvax.CFG"});
    // The failed start creates nothing, neither the missing directory nor a lock or log file.
    EXPECT_EQ(game.Entries(), std::vector<std::string>{"PLAYER.DAT"});
  }
}

TEST_F(RunFixture, AMissingDirectoryGivenWithDirIsSaidToComeFromDir) {
  const std::string missing = game.GamePath() + "nowhere/";
  try {
    // No keys are queued: a directory passed this way must settle the matter without the install
    // prompt.
    RunKorvax(s, "", missing);
    ADD_FAILURE() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.Code(), dos::kPathNotFound);
    EXPECT_EQ(std::string(e.what()),
              "I/O error 3 (path not found): the game directory " + missing + ", read from --dir, does not exist");
  }
  EXPECT_TRUE(work.Entries().empty()) << "Korvax.CFG is neither read nor written";
}

TEST_F(RunFixture, TheCreditsShowControlBytesOfTheGamePathAsGlyphs) {
  const std::string name = "G\x1b[2J";
  std::filesystem::create_directory(game.Path() / name);
  game.WriteFile(name + "/PLAYER.DAT", game.ReadFile("PLAYER.DAT"));
  work.WriteFile("Korvax.CFG", game.GamePath() + name + "/\r\n");
  t.console.Type("q");
  // The credits box stays on the screen, waiting for its key.
  EXPECT_THROW(RunKorvax(s, ""), KeyScriptExhausted);
  std::string row;
  // The condition is tested before the next row is fetched, so row still holds the matching line
  // when the loop stops.
  for (int r = 1; r <= 25 && row.find("LORD Path: ") == std::string::npos; ++r) row = s.Screen().RowText(r);
  EXPECT_NE(row.find("LORD Path: "), std::string::npos);
  EXPECT_NE(row.find("G\x1b[2J/"), std::string::npos) << "one cell for the byte";
  EXPECT_EQ(Cp437Glyph(0x1B), U'\u2190') << "which the terminal draws as an arrow";
}

TEST_F(RunFixture, OnlyAnExactDebugSwitchCounts) {
  work.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  // Case is ignored, as "/debug" in the whole run above shows, but a longer word or another
  // leading character does not match.
  for (std::string_view parameter : {"/DEBUG2", "-DEBUG", ""}) {
    t.console.Type("q\r");
    RunKorvax(s, parameter);
    EXPECT_FALSE(s.DebugMode) << parameter;
  }
}

TEST_F(RunFixture, MoreThan255RecordsAreAnnouncedAtStartUp) {
  std::vector<PlayerRecord> many(256, MakePlayer("Many"));
  game.WritePlayers(many);
  work.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
  // The first Enter dismisses the notice about the record count, and the last one closes the
  // credits after "q".
  t.console.Type("\rq\r");
  RunKorvax(s, "");
  ASSERT_GE(t.dialogs.size(), 2u);
  EXPECT_EQ(t.dialogs[0].text, "PLAYER.DAT holds 256 records.|Only the first 255 can be edited; paging stays within them.");
}

}  // namespace
}  // namespace korvax
