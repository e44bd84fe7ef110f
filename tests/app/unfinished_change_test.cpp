#include "app/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_calls.h"
#include "dosfs/os_lock.h"
#include "editor/main_screen.h"
#include "next_start.h"
#include "playerdb/change_log.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::IsLockName;
using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// Each change is killed (SIGKILL, in a child of its own) right after each
// of its host calls that change the disk, in turn: no destructor runs, the
// kernel closes the files and so ends the OS locks. The next start then
// settles what was left, once answering the question with Yes and once with
// No, and the game files must be whole and show the change if and only if
// the log says so: a change rolled back has its rollback line, one kept has
// its line, one whose writes all reached the files is logged as recovered.

// The game directory's files by name: locks, new files in the making and
// Korvax's own store left out.
using Files = std::map<std::string, std::string>;

Files GameFiles(const TempGameDir& dir) {
  Files files;
  for (const std::string& name : dir.Entries()) {
    if (IsLockName(name) || testing::IsStoreFile(name) || name.find(kNewFileSuffix) != std::string::npos) continue;
    files[name] = dir.ReadFile(name);
  }
  return files;
}

void CopyInto(const TempGameDir& from, const TempGameDir& to) {
  for (const std::string& name : to.Entries()) std::filesystem::remove_all(to.File(name));
  std::filesystem::copy(from.Path(), to.Path(), std::filesystem::copy_options::recursive);
}

std::vector<std::string> LogLines(const TempGameDir& dir) {
  std::vector<std::string> lines;
  std::istringstream log(dir.Exists("Korvax.LOG") ? dir.ReadFile("Korvax.LOG") : "");
  for (std::string line; std::getline(log, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// What a log line says after its time and ID.
std::string TextOf(const std::string& line) { return ParseLogLine(line).text; }

// One change as the operator makes it, on the screen or the command line.
struct Scenario {
  const char* what;
  std::function<void(const TempGameDir&)> prepare;
  std::function<void(const TempGameDir&)> make;
};

void OnScreen(const TempGameDir& dir, int record, char key, const std::function<void(HeadlessConsole&)>& keys) {
  TestSession t(dir);
  t.session.CurrentIndex = static_cast<RecordNumber>(record);
  LoadCurrentPlayer(t.session);
  keys(t.console);
  for (int i = 0; i < 40; ++i) t.console.Push(Key::Char(kEnter));
  RunCommand(t.session, key);
}

void Marry(HeadlessConsole& c) {
  c.Push(Key::Char(kEnter));
  c.Push(Key::Char(kEnter));
  c.Push(Key::Char(kCtrlU));
  c.Type("1\r");
}

void OnCommandLine(const TempGameDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--dir", dir.Path().string()});
  std::ostringstream out;
  std::ostringstream err;
  RunCommandLine(args, out, err, 1'000'000'000);
}

// Al, Bea, Cy and Di, notices from before, and a day file of Di's.
void Players(const TempGameDir& dir) {
  PlayerRecord cy = MakePlayer("Cy");
  cy.Set(field::Gems, -3);
  PlayerRecord di = MakePlayer("Di", "D", kFemale);
  di.Set(field::HitPoints, -7);
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea", "B", kFemale), cy, di});
  dir.WriteFile("LOGNOW.TXT", "old news\r\n");
  dir.WriteFile("mail1.dat", "old mail\r\n");
  dir.WriteFile("Info.3", "pending\r\n");
  dir.WriteFile("DO3.BAT", "pending\r\n");
}

const Scenario kScenarios[] = {
    {"a field edit", Players,
     [](const TempGameDir& d) {
       OnScreen(d, 1, 'I', [](HeadlessConsole& c) {
         c.Push(Key::Char(kCtrlU));
         c.Type("42\r");
       });
     }},
    {"set", Players, [](const TempGameDir& d) { OnCommandLine(d, {"set", "1", "Gems=77", "Charm=3"}); }},
    {"repair --all", Players, [](const TempGameDir& d) { OnCommandLine(d, {"repair", "--all"}); }},
    {"a marriage", Players, [](const TempGameDir& d) { OnScreen(d, 0, 'Z', Marry); }},
    {"a Clean Slate", Players,
     [](const TempGameDir& d) {
       OnScreen(d, 1, '#', [](HeadlessConsole& c) {
         c.Type("\ry");
         c.Push(Key::Char(kCtrlU));
         c.Type("1\r");
       });
     }},
    {"a New Day", Players, [](const TempGameDir& d) { OnScreen(d, 3, '*', [](HeadlessConsole&) {}); }},
    {"an undo of a marriage",
     [](const TempGameDir& d) {
       Players(d);
       OnScreen(d, 0, 'Z', Marry);
     },
     [](const TempGameDir& d) { OnCommandLine(d, {"undo"}); }},
};

// The host calls of a child, counted; the one that changes the disk for
// the killAt-th time kills it once it has returned. In the untouched run,
// every state of the game files is kept, and the moment each log line is
// written.
struct Counter {
  long killAt = 0;
  long changes = 0;
  const TempGameDir* dir = nullptr;
  std::vector<Files> states;
  std::vector<Files> logged;
};
Counter* counter = nullptr;
HostCalls real;

template <typename R>
R Changed(R result) {
  if (++counter->changes == counter->killAt) ::kill(::getpid(), SIGKILL);
  if (counter->dir != nullptr) {
    Files now = GameFiles(*counter->dir);
    if (counter->states.empty() || counter->states.back() != now) counter->states.push_back(now);
  }
  return result;
}

HostCalls Counting() {
  HostCalls h = real;
  h.open = [](const char* p, int f, mode_t m) {
    const int fd = real.open(p, f, m);
    return (f & O_CREAT) != 0 ? Changed(fd) : fd;
  };
  h.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    const ssize_t written = real.write(fd, b, n);
    if (counter->dir != nullptr) {
      if (testing::FileNameOf(fd) == "Korvax.LOG") counter->logged.push_back(GameFiles(*counter->dir));
    }
    return Changed(written);
  };
  h.unlink = [](const char* p) { return Changed(real.unlink(p)); };
  h.rename = [](const char* a, const char* b) { return Changed(real.rename(a, b)); };
  h.link = [](const char* a, const char* b) { return Changed(real.link(a, b)); };
  h.ftruncate = [](int fd, off_t n) { return Changed(real.ftruncate(fd, n)); };
  h.mkdir = [](const char* p, mode_t m) { return Changed(real.mkdir(p, m)); };
  h.rmdir = [](const char* p) { return Changed(real.rmdir(p)); };
  h.fchmod = [](int fd, mode_t m) { return Changed(real.fchmod(fd, m)); };
  return h;
}

// Runs the change in a child that is killed at the killAt-th change of the
// disk; false when it ran to its end without meeting it.
bool KilledAt(const Scenario& sc, const TempGameDir& dir, long killAt) {
  const pid_t child = ::fork();
  if (child == 0) {
    Counter c;
    c.killAt = killAt;
    counter = &c;
    real = Host();
    Host() = Counting();
    try {
      sc.make(dir);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  return WIFSIGNALED(status);
}

struct Untouched {
  std::vector<std::string> lines;   // the log's texts the change adds
  std::vector<Files> logged;        // the game files as each line was written
  std::set<std::string> records;    // every record image PLAYER.DAT held
  Files before;
  Files after;
};

Untouched RunUntouched(const Scenario& sc, const TempGameDir& prepared) {
  TempGameDir dir;
  CopyInto(prepared, dir);
  Untouched u;
  u.before = GameFiles(dir);
  const std::size_t earlier = LogLines(dir).size();
  Counter c;
  c.dir = &dir;
  c.states = {u.before};
  counter = &c;
  real = Host();
  {
    ScopedHostCalls restore;
    Host() = Counting();
    sc.make(dir);
  }
  counter = nullptr;
  u.after = GameFiles(dir);
  const std::vector<std::string> lines = LogLines(dir);
  for (std::size_t i = earlier; i < lines.size(); ++i) u.lines.push_back(TextOf(lines[i]));
  u.logged = c.logged;
  for (const Files& state : c.states) {
    const std::string& player = state.at("PLAYER.DAT");
    for (std::size_t at = 0; at + kPlayerRecordSize <= player.size(); at += kPlayerRecordSize) {
      u.records.insert(player.substr(at, kPlayerRecordSize));
    }
  }
  return u;
}

// The next start, answering the question (when there is one) with yes or
// no; true when it was asked.
bool Restart(const TempGameDir& dir, bool yes) {
  TestSession t(dir);
  return testing::SettleAsTheNextStart(t, yes);
}

void ExpectSettled(const TempGameDir& dir, const Untouched& u, const Files& killed, std::size_t earlier, bool yes,
                   bool asked) {
  for (const std::string& name : dir.Entries()) {
    EXPECT_FALSE(IsLockName(name) || name == "Korvax.JNL" || name.find(kNewFileSuffix) != std::string::npos)
        << name << " left behind";
  }
  const Files now = GameFiles(dir);
  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_GE(lines.size(), earlier);
  std::vector<std::string> added;
  for (std::size_t i = earlier; i < lines.size(); ++i) added.push_back(TextOf(lines[i]));
  std::size_t made = 0;
  for (std::size_t i = 0; i < added.size(); ++i) {
    const std::string& text = added[i];
    const bool last = i + 1 == added.size();
    if (text.starts_with(kRolledBack) || text.starts_with(kKeptCutOff)) {
      EXPECT_TRUE(last) << text;
      EXPECT_TRUE(asked) << text;
      EXPECT_EQ(text.starts_with(kRolledBack), yes) << text;
      continue;
    }
    ASSERT_LT(made, u.lines.size()) << text;
    EXPECT_TRUE(text == u.lines[made] || text == u.lines[made] + std::string(kRecovered)) << text;
    ++made;
  }
  // The log invariant: the game files show what the log says, no more.
  const bool kept = !added.empty() && added.back().starts_with(kKeptCutOff);
  EXPECT_EQ(asked, !added.empty() && (kept || added.back().starts_with(kRolledBack)));
  if (kept) {
    EXPECT_EQ(now, killed);
  } else {
    EXPECT_EQ(now, made == 0 ? u.before : u.logged.at(made - 1)) << made << " changes logged";
  }
  // No record torn: each is one the change's own run had.
  const std::string& player = now.at("PLAYER.DAT");
  EXPECT_EQ(player.size() % kPlayerRecordSize, 0u);
  for (std::size_t at = 0; at + kPlayerRecordSize <= player.size(); at += kPlayerRecordSize) {
    EXPECT_TRUE(u.records.contains(player.substr(at, kPlayerRecordSize))) << "record " << at / kPlayerRecordSize;
  }
  // Notices whole: as before, or on their way to the change's, line by line.
  for (const auto& [name, content] : now) {
    if (name == "PLAYER.DAT" || name.starts_with("MAR") || !u.after.contains(name)) continue;
    EXPECT_TRUE(u.after.at(name).starts_with(content) || (u.before.contains(name) && u.before.at(name) == content))
        << name;
    EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << name;
  }
}

struct CrashSweep : ::testing::TestWithParam<Scenario> {};

TEST_P(CrashSweep, AKilledChangeIsSettledAtTheNextStartAsTheLogSays) {
  const Scenario& sc = GetParam();
  TempGameDir prepared;
  sc.prepare(prepared);
  const std::size_t earlier = LogLines(prepared).size();
  const Untouched u = RunUntouched(sc, prepared);
  ASSERT_FALSE(u.lines.empty());
  ASSERT_NE(u.before, u.after);
  TempGameDir dir;
  TempGameDir restarted;
  long kills = 0;
  for (long k = 1;; ++k) {
    SCOPED_TRACE("killed after change of the disk " + std::to_string(k));
    CopyInto(prepared, dir);
    if (!KilledAt(sc, dir, k)) break;
    ++kills;
    // A game file's lock left by the kill goes stale, as the game's
    // convention has it; the test does not wait three seconds for each.
    for (const std::string& name : dir.Entries()) {
      EXPECT_FALSE(name.starts_with("Korvax.") && IsLockName(name)) << "a lock file of the store: " << name;
      if (IsLockName(name)) std::filesystem::remove(dir.File(name));
    }
    const Files killed = GameFiles(dir);
    for (bool yes : {true, false}) {
      SCOPED_TRACE(yes ? "Yes" : "No");
      CopyInto(dir, restarted);
      ExpectSettled(restarted, u, killed, earlier, yes, Restart(restarted, yes));
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(kills, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, CrashSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return testing::TestNameOf(info.param.what);
                         });

}  // namespace
}  // namespace korvax

namespace korvax {
namespace {

// Waits, at the first key read after its change has journaled a write,
// until the other side of the pipes lets it go on: a change held open at a
// status box.
class HeldAtABox : public HeadlessConsole {
 public:
  HeldAtABox(const TempGameDir& dir, int tell, int wait) : dir_(dir), tell_(tell), wait_(wait) {}
  Key ReadKey() override {
    if (!held_ && dir_.Exists("Korvax.JNL") && !dir_.ReadFile("Korvax.JNL").empty()) {
      held_ = true;
      char byte = 1;
      EXPECT_EQ(::write(tell_, &byte, 1), 1);
      EXPECT_EQ(::read(wait_, &byte, 1), 1);
    }
    return HeadlessConsole::ReadKey();
  }

 private:
  const TempGameDir& dir_;
  int tell_;
  int wait_;
  bool held_ = false;
};

// Al divorces Violet on one screen, which waits at a status box with the
// change half made; meanwhile set and a second editor start on the game.
// They wait a little, refuse naming the live change and touch nothing; the
// first one then finishes its change as if alone.
TEST(LiveChange, ASecondEditorAndSetNeitherRollBackNorTouchAChangeInProgress) {
  TempGameDir dir;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea", "B", kFemale)});
  dir.WriteFile("MARRAGE.DAT", "0\r\n");
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    HeldAtABox console(dir, toParent[1], toChild[0]);
    ChangeStore store(dir.GamePath());
    Session s(console);
    s.Store = &store;
    s.TranslationOn = true;
    UseGameDirectory(s, dir.GamePath());
    s.MainScreenPainter = DrawEditorScreen;
    LoadCurrentPlayer(s);
    console.Push(Key::Char(kEnter));
    console.Push(Key::Char(kEnter));
    console.Push(Key::Char(kCtrlU));
    console.Type("-1\r");
    for (int i = 0; i < 20; ++i) console.Push(Key::Char(kEnter));
    try {
      RunCommand(s, 'Z');
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  char byte = 0;
  if (::read(toParent[0], &byte, 1) != 1) {
    int status = 0;
    ::waitpid(child, &status, 0);
    FAIL() << "the change ended without being held: " << status;
  }
  const std::string held = dir.ReadFile("Korvax.JNL");
  const Files halfway = GameFiles(dir);
  ASSERT_FALSE(dir.Exists("MARRAGE.DAT")) << "the divorce has begun";
  const std::string live = "a change is in progress in another Korvax (process " + std::to_string(child) +
                           " on host " + ThisProcess().host + "): #0 Al: ";

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"--dir", dir.Path().string(), "set", "1", "Gems=9"}, out, err).exitStatus,
            kExitUnavailable);
  EXPECT_TRUE(err.str().starts_with("korvax: " + live)) << err.str();
  EXPECT_TRUE(err.str().ends_with(". Nothing changed.\n")) << err.str();

  TestSession second(dir);
  second.store.patienceTicks = 5;
  second.console.Push(Key::Char(kEnter));
  SettleUnfinishedChange(second.session);
  ASSERT_EQ(second.dialogs.size(), 1u);
  EXPECT_EQ(second.dialogs[0].title, " Change In Progress: ");
  EXPECT_TRUE(second.dialogs[0].text.starts_with("A" + live.substr(1))) << second.dialogs[0].text;
  second.dialogs.clear();
  second.session.CurrentIndex = RecordNumber(1);
  LoadCurrentPlayer(second.session);
  second.console.Push(Key::Char(kCtrlU));
  second.console.Type("77\r");
  second.console.Push(Key::Char(kEnter));
  RunCommand(second.session, 'I');
  ASSERT_FALSE(second.dialogs.empty());
  EXPECT_EQ(second.dialogs.back().title, " Change Refused: ");
  EXPECT_NE(second.dialogs.back().text.find("process " + std::to_string(child)), std::string::npos);
  EXPECT_EQ(second.session.CurrentPlayer.Get(field::Gems), 5) << "the screen shows the record as it is";
  EXPECT_EQ(GameFiles(dir), halfway);
  EXPECT_EQ(dir.ReadFile("Korvax.JNL"), held);

  ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(dir.Exists("Korvax.JNL"));
  EXPECT_FALSE(dir.Exists("MARRAGE.DAT"));
  EXPECT_EQ(dir.ReadPlayer(0).Get(field::Charm), 5);
  EXPECT_EQ(dir.ReadPlayer(1), MakePlayer("Bea", "B", kFemale));
  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(TextOf(lines[0]), "#0 Al: divorced from Violet");
  ::close(toParent[0]);
  ::close(toChild[1]);
}

}  // namespace
}  // namespace korvax
