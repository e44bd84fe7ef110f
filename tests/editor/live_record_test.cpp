#include "editor/live_record.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "editor/extended_info.h"
#include "editor/main_screen.h"
#include "platform/directory_watch.h"
#include "platform/host_calls.h"
#include "platform/record_file.h"
#include "playerdb/change_store.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

const std::string kClear(1, static_cast<char>(kCtrlU));
const std::string kEnterKey(1, static_cast<char>(kEnter));

// One turn of a game node on a record, as the game takes it: under the lock,
// read the record, change it, write it back.
void GameTurn(const std::string& playerPath, RecordNumber n, const std::function<void(PlayerRecord&)>& change) {
  LockFile(playerPath);
  PlayerRecord r;
  {
    RecordFile file(playerPath, kPlayerRecordSize);
    file.Read(n, r.Raw());
    change(r);
    file.Write(n, r.Raw());
    file.Close();
  }
  UnlockFile(playerPath);
}

int paints = 0;
void CountedPaint(Session& s) {
  ++paints;
  DrawEditorScreen(s);
}

int playerFileOpens = 0;
auto realOpen = Host().open;
int CountedOpen(const char* path, int flags, mode_t mode) {
  if (std::string_view(path).ends_with("PLAYER.DAT")) ++playerFileOpens;
  return realOpen(path, flags, mode);
}

// Three players; the middle one is on the screen.
struct LiveRecord : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;

  void SetUp() override {
    dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bob"), MakePlayer("Cy")});
    s.CurrentIndex = 1;
    LoadCurrentPlayer(s);
    DrawEditorScreen(s);
  }
  // A game turn some time after the last one, so that the file's time of
  // last change moves on a clock of coarse grain too.
  void GameLater(RecordNumber n, const std::function<void(PlayerRecord&)>& change) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    GameTurn(s.PlayerPath, n, change);
  }
  std::string RowText(int row) { return s.Screen().RowText(row); }
  int OnlineAdvisories() const {
    int shown = 0;
    for (const DialogEvent& d : t.dialogs) shown += d.title == " Player Online: " ? 1 : 0;
    return shown;
  }
};

// The node increments a field of the record on the screen the whole time the
// operator edits another field of it through the command.
TEST_F(LiveRecord, AGameNodeAndTheEditorOnOneRecordLoseNoUpdate) {
  constexpr int kTurns = 300;
  const std::int32_t start = dir.ReadPlayer(1).Get(field::Experience);
  const pid_t node = fork();
  if (node == 0) {
    try {
      for (int i = 0; i < kTurns; ++i) {
        GameTurn(s.PlayerPath, 1, [](PlayerRecord& r) { r.Set(field::Experience, r.Get(field::Experience) + 1); });
        usleep(300);
      }
      _exit(0);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  bool nodeDone = false;
  int editsWhileNodeRan = 0;
  std::int32_t gems = 0;
  while (!nodeDone || gems < 20) {
    ++gems;
    t.console.Type(kClear + std::to_string(gems) + kEnterKey);
    RunCommand(s, 'I');
    if (!nodeDone) {
      ++editsWhileNodeRan;
      nodeDone = waitpid(node, &status, WNOHANG) == node;
    }
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(editsWhileNodeRan, 1);
  const PlayerRecord stored = dir.ReadPlayer(1);
  EXPECT_EQ(stored.Get(field::Experience), start + kTurns) << "the node lost increments";
  EXPECT_EQ(stored.Get(field::Gems), gems) << "the editor lost its change";
  EXPECT_FALSE(dir.Exists("PLAYER.DAX"));
}

TEST_F(LiveRecord, ACommandStartsFromTheRecordOnDiskAndShowsItFirst) {
  // The game took hit points and raised the maximum after the screen was
  // drawn; New Day fills the hit points up to the maximum as it is now.
  GameLater(1, [](PlayerRecord& r) { r.Set(field::HitPoints, 5), r.Set(field::HitMax, 150); });
  t.console.Type(kEnterKey + kEnterKey);
  RunCommand(s, '*');
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::HitPoints), 150);
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::HitMax), 150);

  // A change repainted in place: the rest of the screen was drawn afresh
  // before it, so the game's experience shows too.
  GameLater(1, [](PlayerRecord& r) { r.Set(field::Experience, 98765); });
  RunCommand(s, 'D');
  EXPECT_EQ(RowText(5).substr(20, 6), "98,765");
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::SeenMaster), kFlagYes);
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::Experience), 98765);
}

// A console on which the game takes its turn as the operator types the first
// key of a prompt.
struct GameAtTheNextKey : HeadlessConsole {
  std::function<void()> turn;
  Key ReadKey() override {
    if (turn) std::exchange(turn, nullptr)();
    return HeadlessConsole::ReadKey();
  }
};

TEST_F(LiveRecord, TheGamesChangeDuringAPromptStaysAndShowsAndTheOperatorsFieldWins) {
  GameAtTheNextKey console;
  Session editor(console);
  ChangeStore store(dir.GamePath());
  editor.Store = &store;
  editor.GamePath = dir.GamePath();
  editor.TranslationOn = true;
  editor.CurrentIndex = 1;
  LoadCurrentPlayer(editor);
  DrawEditorScreen(editor);
  console.turn = [&] {
    GameTurn(editor.PlayerPath, 1, [](PlayerRecord& r) { r.Set(field::Gems, 70), r.Set(field::Experience, 98765); });
  };
  console.Type(kClear + "9" + kEnterKey);
  RunCommand(editor, 'I');
  const PlayerRecord stored = dir.ReadPlayer(1);
  EXPECT_EQ(stored.Get(field::Gems), 9);
  EXPECT_EQ(stored.Get(field::Experience), 98765);
  EXPECT_EQ(editor.CurrentPlayer, stored);
  EXPECT_EQ(editor.Screen().RowText(5).substr(20, 6), "98,765");
  EXPECT_EQ(editor.Screen().RowText(12).substr(20, 2), "9 ");
}

// What a command assigns is what the operator meant, even a value the record
// held when it was read: the game writes the field while the command asks
// its first question, and the command's value still wins. A field the
// command leaves alone (DaysGone) keeps the game's write, and a cancelled
// prompt assigns nothing.
TEST_F(LiveRecord, AFieldTheCommandAssignsWinsEvenWhereItHoldsTheValueRead) {
  struct Case {
    const char* what;
    char key;
    std::string keys;
    NumberField f;
    std::int32_t read, game, stored;
  } cases[] = {
      {"deletion's bank gold", 'X', "y", field::GoldInBank, 0, 777, 0},
      {"deletion's gems", 'X', "y", field::Gems, 0, 55, 0},
      {"new day's daily flag", '*', kEnterKey + kEnterKey, field::SeenMaster, 0, kFlagYes, 0},
      {"the strength editor", 'C', kClear + "20" + kEnterKey, field::Strength, 20, 999, 20},
      {"the strength editor's default", 'C', kEnterKey, field::Strength, 20, 999, 20},
      {"the strength editor cancelled", 'C', std::string(1, static_cast<char>(kEscape)), field::Strength, 20, 999,
       999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord bob = MakePlayer("Bob");
    bob.Set(c.f, c.read);
    dir.WritePlayers({MakePlayer("Al"), bob, MakePlayer("Cy")});
    GameAtTheNextKey console;
    Session editor(console);
    ChangeStore store(dir.GamePath());
    editor.Store = &store;
    editor.GamePath = dir.GamePath();
    editor.TranslationOn = true;
    editor.CurrentIndex = 1;
    LoadCurrentPlayer(editor);
    console.turn = [&] {
      GameTurn(editor.PlayerPath, 1, [&](PlayerRecord& r) { r.Set(c.f, c.game), r.Set(field::DaysGone, 12); });
    };
    console.Type(c.keys);
    RunCommand(editor, c.key);
    EXPECT_EQ(console.PendingKeys(), 0u);
    const PlayerRecord stored = dir.ReadPlayer(1);
    EXPECT_EQ(stored.Get(c.f), c.stored);
    EXPECT_EQ(stored.Get(field::DaysGone), 12);
    EXPECT_EQ(editor.CurrentPlayer, stored);
  }
}

TEST_F(LiveRecord, WaitingForAKeyTheScreenRedrawsOnlyWhenWhatItShowsChanged) {
  struct Step {
    const char* what;
    std::function<void()> game;
    int paints;
  };
  const Step steps[] = {
      {"nothing written", [] {}, 0},
      {"another record written", [&] { GameLater(2, [](PlayerRecord& r) { r.Set(field::Gems, 44); }); }, 0},
      {"this record written", [&] { GameLater(1, [](PlayerRecord& r) { r.Set(field::Gems, 1234); }); }, 1},
      {"a player added", [&] { std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               dir.WritePlayers({dir.ReadPlayer(0), dir.ReadPlayer(1), dir.ReadPlayer(2),
                                                 MakePlayer("Di")}); }, 1},
  };
  ScopedHostCalls restore;
  realOpen = Host().open;
  Host().open = CountedOpen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.game();
    paints = 0;
    playerFileOpens = 0;
    const std::string before = dir.ReadFile("PLAYER.DAT");
    t.console.PushIdle();
    t.console.PushIdle();
    t.console.Type("q");
    EXPECT_EQ(ReadChoiceFollowingFile(s, "Q", CountedPaint), 'Q');
    EXPECT_EQ(paints, step.paints);
    // The first look of each step finds a new stamp (or none seen yet) and
    // reads; the second finds the same one and leaves the file alone. A
    // drawing counts the players.
    EXPECT_EQ(playerFileOpens, 1 + step.paints);
    EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), before) << "looking writes nothing";
  }
  EXPECT_EQ(s.CurrentPlayer.Get(field::Gems), 1234);
  EXPECT_EQ(s.CurrentPlayerBase, dir.ReadPlayer(1));
  EXPECT_EQ(RowText(12).substr(20, 5), "1,234");
  EXPECT_NE(RowText(2).find("2 of 4 players."), std::string::npos);
}

// A console on which the game writes the record on the screen as the second
// wait for a key begins.
struct GameAtTheSecondWait : HeadlessConsole {
  std::function<void()> turn;
  std::optional<Key> ReadKeyOrWake(const KeyWait& wait) override {
    if (Waits().size() == 1 && turn) std::exchange(turn, nullptr)();
    return HeadlessConsole::ReadKeyOrWake(wait);
  }
};

// Waiting for a key, the screen sleeps on the watch's descriptor with no
// time limit: nothing wakes it while nothing happens, and the game's write
// does, and shows. On a network share, where no report comes, it looks
// every 2 seconds instead.
TEST_F(LiveRecord, WaitingForAKeySleepsUntilThePlayerFileChanges) {
  static HostCalls real;
  real = Host();
  struct Case {
    const char* where;
    long fileSystem;  // 0: as the host says
  };
  for (const Case& c : {Case{"watched", 0}, Case{"network share", 0x6969}}) {
    SCOPED_TRACE(c.where);
    static long fileSystem = 0;
    fileSystem = c.fileSystem;
    ScopedHostCalls restore;
    Host().statfs = [](const char* p, struct statfs* st) {
      int r = real.statfs(p, st);
      if (fileSystem != 0) st->f_type = fileSystem;
      return r;
    };
    WatchDirectoryOf("");
    WatchDirectoryOf(s.PlayerPath);
    GameAtTheSecondWait console;
    Session editor(console);
    editor.GamePath = s.GamePath;
    editor.TranslationOn = true;
    editor.CurrentIndex = 1;
    LoadCurrentPlayer(editor);
    DrawEditorScreen(editor);
    // What our own reading reported is taken in first.
    FollowPlayerFile(editor);
    TakeGameDirectoryReports();
    const KeyWait expected = c.fileSystem == 0 ? KeyWait{WatchDescriptor(), std::nullopt} : KeyWait{-1, 2000};
    console.turn = [&] { GameLater(1, [](PlayerRecord& r) { r.Set(field::Gems, 4321); }); };
    console.PushSleep(300);
    console.PushSleep(300);
    console.Type("q");
    paints = 0;
    EXPECT_EQ(ReadChoiceFollowingFile(editor, "Q", CountedPaint), 'Q');
    ASSERT_EQ(console.Waits().size(), 2u);
    for (const auto& wait : console.Waits()) {
      EXPECT_EQ(wait.asked.wakeDescriptor, expected.wakeDescriptor);
      EXPECT_EQ(wait.asked.milliseconds, expected.milliseconds);
    }
    EXPECT_FALSE(console.Waits()[0].woken) << "woken with nothing changed";
    EXPECT_EQ(console.Waits()[1].woken, c.fileSystem == 0);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(editor.Screen().RowText(12).substr(20, 5), "4,321");
    GameLater(1, [](PlayerRecord& r) { r.Set(field::Gems, 5); });
  }
  WatchDirectoryOf("");
}

TEST_F(LiveRecord, BothScreensFollowTheFileBetweenKeys) {
  struct Case {
    const char* screen;
    std::function<void()> run;
    int row;
    std::string shown;
  };
  const Case cases[] = {
      {"main", [&] { EditorLoop(s); }, 12, "(I) Gems         :4,321"},
      {"extended info", [&] { ExtendedInfoEditor(s); }, 5, "(6) # of Kids     : 4,321"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    GameLater(1, [](PlayerRecord& r) { r.Set(field::Gems, 4321), r.Set(field::Kids, 4321); });
    t.console.PushIdle();
    t.console.Type("q");
    c.run();
    EXPECT_NE(RowText(c.row).find(c.shown), std::string::npos) << RowText(c.row);
    GameLater(1, [](PlayerRecord& r) { r.Set(field::Gems, 5), r.Set(field::Kids, 0); });
  }
}

TEST_F(LiveRecord, APlayerInTheGameIsAnnouncedOncePerVisit) {
  GameTurn(s.PlayerPath, 1, [](PlayerRecord& r) { r.Set(field::OnNow, 1); });
  // Paging to a player announces nothing; the first change does, and the
  // operator's edit goes ahead after it.
  RunCommand(s, ']');
  RunCommand(s, '[');
  EXPECT_EQ(OnlineAdvisories(), 0);
  t.console.Type(kEnterKey);
  RunCommand(s, 'D');
  EXPECT_EQ(OnlineAdvisories(), 1);
  EXPECT_EQ(t.dialogs.back().text, "This player is in the game now.|The game may write over changes made here.");
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::SeenMaster), kFlagYes);
  RunCommand(s, 'D');
  t.console.Type("3q");
  RunCommand(s, '$');
  EXPECT_EQ(OnlineAdvisories(), 1) << "once per visit";
  // A player not in the game is not announced; paging back is a new visit.
  RunCommand(s, ']');
  RunCommand(s, 'D');
  EXPECT_EQ(OnlineAdvisories(), 1);
  RunCommand(s, '[');
  t.console.Type(kEnterKey);
  RunCommand(s, 'D');
  EXPECT_EQ(OnlineAdvisories(), 2);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

// The announcement closes on any key and passes that key on: typed ahead, it
// answers the command's prompt; Enter or Escape only close the box. Looking
// at Extended Info announces nothing.
TEST_F(LiveRecord, TheOnlineAdvisoryPassesTheKeyThatClosesItOn) {
  GameTurn(s.PlayerPath, 1, [](PlayerRecord& r) { r.Set(field::OnNow, 1); });
  struct Case {
    std::string keys;
    std::int32_t gems;
  } cases[] = {
      {"7" + kEnterKey, 7},
      {"\x1b" + kClear + "8" + kEnterKey, 8},
      {kEnterKey + kClear + "9" + kEnterKey, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    RunCommand(s, ']');
    RunCommand(s, '[');
    t.console.Type("q");
    RunCommand(s, '$');
    EXPECT_EQ(OnlineAdvisories(), 0);
    t.console.Type(c.keys);
    RunCommand(s, 'I');
    EXPECT_EQ(t.console.PendingKeys(), 0u);
    EXPECT_EQ(OnlineAdvisories(), 1);
    EXPECT_EQ(dir.ReadPlayer(1).Get(field::Gems), c.gems);
    t.dialogs.clear();
  }
  // A key that answers nothing goes on to the main screen's next command:
  // D once more toggles the flag back.
  RunCommand(s, ']');
  RunCommand(s, '[');
  t.console.Type("Dq");
  RunCommand(s, 'D');
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::SeenMaster), kFlagYes);
  EditorLoop(s);
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::SeenMaster), 0);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

}  // namespace
}  // namespace korvax
