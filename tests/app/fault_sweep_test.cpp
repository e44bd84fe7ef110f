#include <gtest/gtest.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "app/run.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_calls.h"
#include "next_start.h"
#include "playerdb/change_log.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::IsLockName;
using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// One whole session is run again and again, the Nth host call of run N
// failing (the Nth of those that can fail that way), until a run passes
// without meeting its fault. Whatever the fault hits, the run must end
// normally or with one DosError, and leave the game directory as the
// untouched run had it at some moment: no lock or half-made file behind, no
// record torn, no notice shortened, no stray change.
//
// Every change is written ahead to the store's journal, so the next start
// settles what the fault cut off. The game is started again after each run
// and the change settled as the start does it: without a question where
// the game files show all of its writes or none, else the " Unfinished
// Change: " box answered Yes and, from the same files, No. Settled, the
// game files are exactly as the untouched run had them before the change
// the fault met or after it, and the log names just the changes they show,
// one line each, under the IDs the untouched run gave them. Only a change
// kept when cut off stands part way, as the fault left it.

// A short write is one the host takes only half of; a disk that fills up
// takes half and then refuses the rest.
enum class Fault { Eio, NoSpace, Denied, ShortWrite, ShortThenFull };

bool CountsWritesOnly(Fault f) { return f == Fault::ShortWrite || f == Fault::ShortThenFull; }

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Eio: return "EIO";
    case Fault::NoSpace: return "ENOSPC";
    case Fault::Denied: return "EACCES";
    case Fault::ShortWrite: return "short write";
    case Fault::ShortThenFull: return "short write, then disk full";
  }
  return "";
}

// The game directory's files by name, locks, new files in the making and
// Korvax's own store left out.
using Snapshot = std::map<std::string, std::string>;

bool IsLockOrNewFile(const std::string& name) {
  return IsLockName(name) || name.find(kNewFileSuffix) != std::string::npos;
}

Snapshot Take(const TempGameDir& dir) {
  Snapshot files;
  for (const std::string& name : dir.Entries()) {
    if (IsLockOrNewFile(name) || testing::IsStoreFile(name) || std::filesystem::is_directory(dir.File(name))) continue;
    files[name] = dir.ReadFile(name);
  }
  return files;
}

// The host calls of one run, counted; call failAt fails (for short writes,
// the write of that number writes half, and with a full disk the next one
// fails). The untouched run records every change to the game directory as
// a moment instead.
struct Injector {
  Fault fault = Fault::Eio;
  long failAt = 0;
  long counted = 0;
  bool struck = false;
  std::string failedUnlink;
  bool record = false;
  const TempGameDir* game = nullptr;
  std::vector<Snapshot> moments;
  // For each line the untouched run logs, the moment it was written at.
  std::vector<std::size_t> loggedAt;
};
Injector* active = nullptr;
HostCalls real;

int ErrnoOf(Fault f) { return f == Fault::NoSpace ? ENOSPC : f == Fault::Denied ? EACCES : EIO; }

// What a call can fail with: any call with EIO, one that names a path with
// EACCES, one that may need room on the disk with ENOSPC.
constexpr unsigned kNamesPath = 1;
constexpr unsigned kNeedsRoom = 2;

bool CanFailWith(Fault f, unsigned call) {
  if (f == Fault::NoSpace) return (call & kNeedsRoom) != 0;
  if (f == Fault::Denied) return (call & kNamesPath) != 0;
  return f == Fault::Eio;
}

// True when this call is the one to fail with an errno.
bool Strikes(unsigned call) {
  if (!CanFailWith(active->fault, call) || ++active->counted != active->failAt) return false;
  active->struck = true;
  errno = ErrnoOf(active->fault);
  return true;
}

void Changed() {
  if (!active->record) return;
  Snapshot now = Take(*active->game);
  if (now != active->moments.back()) active->moments.push_back(std::move(now));
}

template <typename R>
R After(R result) {
  Changed();
  return result;
}

// A line of the change log is written once the change it logs is made.
ssize_t Written(int fd, ssize_t result) {
  Changed();
  if (active->record && result > 0) {
    if (testing::FileNameOf(fd) == "Korvax.LOG") active->loggedAt.push_back(active->moments.size() - 1);
  }
  return result;
}

HostCalls Faulty() {
  HostCalls h = real;
  h.open = [](const char* p, int f, mode_t m) {
    return Strikes(kNamesPath | ((f & O_CREAT) != 0 ? kNeedsRoom : 0)) ? -1 : After(real.open(p, f, m));
  };
  h.read = [](int fd, void* b, std::size_t n) -> ssize_t { return Strikes(0) ? -1 : real.read(fd, b, n); };
  h.pread = [](int fd, void* b, std::size_t n, off_t at) -> ssize_t {
    return Strikes(0) ? -1 : real.pread(fd, b, n, at);
  };
  h.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    if (CountsWritesOnly(active->fault)) {
      long at = ++active->counted;
      if (at == active->failAt) {
        active->struck = true;
        return After(real.write(fd, b, n / 2));
      }
      if (at == active->failAt + 1 && active->fault == Fault::ShortThenFull) {
        errno = ENOSPC;
        return -1;
      }
    }
    return Strikes(kNeedsRoom) ? -1 : Written(fd, real.write(fd, b, n));
  };
  h.close = [](int fd) { return Strikes(kNeedsRoom) ? real.close(fd), -1 : real.close(fd); };
  h.unlink = [](const char* p) {
    if (!Strikes(kNamesPath)) return After(real.unlink(p));
    active->failedUnlink = std::filesystem::weakly_canonical(std::filesystem::absolute(p)).string();
    return -1;
  };
  h.stat = [](const char* p, struct stat* st) { return Strikes(kNamesPath) ? -1 : real.stat(p, st); };
  h.lstat = [](const char* p, struct stat* st) { return Strikes(kNamesPath) ? -1 : real.lstat(p, st); };
  h.fstat = [](int fd, struct stat* st) { return Strikes(0) ? -1 : real.fstat(fd, st); };
  h.lseek = [](int fd, off_t o, int w) -> off_t { return Strikes(0) ? -1 : real.lseek(fd, o, w); };
  h.listDirectory = [](const char* p, std::vector<std::string>& n) {
    return Strikes(kNamesPath) ? -1 : real.listDirectory(p, n);
  };
  h.rename = [](const char* a, const char* b) {
    return Strikes(kNamesPath | kNeedsRoom) ? -1 : After(real.rename(a, b));
  };
  h.link = [](const char* a, const char* b) { return Strikes(kNamesPath | kNeedsRoom) ? -1 : After(real.link(a, b)); };
  h.fsync = [](int fd) { return Strikes(kNeedsRoom) ? -1 : real.fsync(fd); };
  h.ftruncate = [](int fd, off_t n) { return Strikes(kNeedsRoom) ? -1 : After(real.ftruncate(fd, n)); };
  return h;
}

// Al, Bea, Cy, Di and Ed, and notices from before.
void Populate(const TempGameDir& game) {
  game.WritePlayers({MakePlayer("Al"), MakePlayer("Bea", "B", kFemale), MakePlayer("Cy"),
                     MakePlayer("Di", "D", kFemale), MakePlayer("Ed")});
  game.WriteFile("LOGNOW.TXT", "old news\r\n");
  game.WriteFile("mail1.dat", "old mail\r\n");
  game.WriteFile("MAIL3.DAT", "older mail\r\n");
}

// Page to Bea, give her 42 gems, marry her to Cy, page to Di, give her an
// entry-level Clean Slate, page to Ed, marry him to Violet, quit.
void Script(HeadlessConsole& console) {
  auto line = [&](const std::string& text) {
    console.Push(Key::Char(kCtrlU));
    console.Type(text + "\r");
  };
  console.Type("]I");
  line("42");
  console.Type("Z\r\r");
  line("2");
  console.Type("\r\r\r\r");
  console.Type("]]#\ry");
  line("1");
  console.Type("\r\r");
  console.Type("]Z\r\r");
  line("-2");
  console.Type("\r\r\r\r");
  console.Type("q\r");
}

struct Outcome {
  bool normal = false;
  std::string error;  // the DosError's line, or what else went wrong
  Snapshot files;
  std::vector<std::string> leftovers;  // locks and new files, by host path
};

// The program runs in a directory of the game directory and names that
// "..\": no path of the run depends on how big the temporary directory is.
Outcome RunOnce(Injector& injector, const TempGameDir& game) {
  Populate(game);
  const std::filesystem::path work = game.File("WORK");
  std::filesystem::create_directory(work);
  game.WriteFile("WORK/Korvax.CFG", "..\\\r\n");
  TestSession t(game);
  Script(t.console);
  injector.game = &game;
  injector.moments = {Take(game)};
  Outcome out;
  auto saved = std::filesystem::current_path();
  std::filesystem::current_path(work);
  {
    ScopedHostCalls restore;
    active = &injector;
    Host() = Faulty();
    try {
      out.normal = RunKorvax(t.session, "") == 0 && t.console.PendingKeys() == 0;
      if (!out.normal) out.error = "ended with keys left";
    } catch (const DosError& e) {
      out.error = e.what();
    } catch (const std::exception& e) {
      out.error = std::string("not a DosError: ") + e.what();
    }
  }
  active = nullptr;
  std::filesystem::current_path(saved);
  out.files = Take(game);
  for (const std::filesystem::path& dir : {game.Path(), work}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (IsLockOrNewFile(entry.path().filename())) out.leftovers.push_back(entry.path().string());
    }
  }
  injector.game = nullptr;
  return out;
}

std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(bytes.substr(at, kPlayerRecordSize));
  }
  return records;
}

// As the fault leaves it, the game directory stands at some moment of the
// untouched run; which one may be, the settling at the next start decides.
void ExpectAMomentOfTheUntouchedRun(const Snapshot& files, const std::vector<Snapshot>& moments) {
  EXPECT_TRUE(std::find(moments.begin(), moments.end(), files) != moments.end())
      << "the game directory is in a state the untouched run never had";
}

void ExpectSound(const Outcome& out, const Injector& injector, const Snapshot& before,
                 const std::vector<Snapshot>& moments) {
  if (!out.normal) {
    EXPECT_TRUE(out.error.starts_with("I/O error ")) << out.error;
    EXPECT_EQ(out.error.find('\n'), std::string::npos) << out.error;
  }
  for (const std::string& left : out.leftovers) {
    EXPECT_EQ(left, injector.failedUnlink) << "left behind";
  }
  // Every record is one of the images the untouched run gave it.
  std::vector<std::string> records = Records(out.files.at("PLAYER.DAT"));
  ASSERT_EQ(records.size(), Records(before.at("PLAYER.DAT")).size());
  for (std::size_t n = 0; n < records.size(); ++n) {
    std::set<std::string> images;
    for (const Snapshot& m : moments) images.insert(Records(m.at("PLAYER.DAT"))[n]);
    EXPECT_TRUE(images.contains(records[n])) << "record " << n << " torn or changed wrongly";
  }
  for (const auto& [name, old] : before) {
    if (name == "PLAYER.DAT") continue;
    ASSERT_TRUE(out.files.contains(name)) << name << " lost";
    EXPECT_TRUE(out.files.at(name).starts_with(old)) << name << " lost bytes it had";
  }
  ExpectAMomentOfTheUntouchedRun(out.files, moments);
}

// What the untouched run logged: each line's words, and where among its
// moments each change stood whole, from the start (no change made) to the
// last line.
struct Untouched {
  std::vector<Snapshot> moments;
  std::vector<std::string> lines;
  std::vector<std::size_t> wholeAt;
  const Snapshot& After(std::size_t changes) const { return moments[wholeAt[changes]]; }
};

// The names of the files that differ between two snapshots, or are in one
// only.
std::vector<std::string> Differing(const Snapshot& a, const Snapshot& b) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : a) {
    if (!b.contains(name) || b.at(name) != bytes) names.insert(name);
  }
  for (const auto& [name, bytes] : b) {
    if (!a.contains(name)) names.insert(name);
  }
  return {names.begin(), names.end()};
}

std::vector<LogLine> LogOf(const TempGameDir& game) {
  std::vector<LogLine> lines;
  std::istringstream log(game.Exists("Korvax.LOG") ? game.ReadFile("Korvax.LOG") : "");
  for (std::string line; std::getline(log, line);) {
    EXPECT_TRUE(line.ends_with('\r')) << "a line of the log without its line end: " << line;
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(ParseLogLine(line));
  }
  return lines;
}

// The game as the run left it, started again on a copy and its change
// settled; the question, if any, answered yes or no.
struct Restarted {
  bool asked = false;
  Snapshot files;
  std::vector<LogLine> log;
};

Restarted StartAgain(const TempGameDir& faulted, bool yes) {
  TempGameDir game;
  std::filesystem::copy(faulted.Path(), game.Path(), std::filesystem::copy_options::recursive);
  // The lock whose deletion failed goes stale, as the game's convention has
  // it; the test does not wait three seconds for it. A new file left in the
  // making is the start's own to remove.
  for (const std::string& name : game.Entries()) {
    if (IsLockName(name)) std::filesystem::remove(game.File(name));
  }
  TestSession t(game);
  Restarted r;
  r.asked = testing::SettleAsTheNextStart(t, yes);
  r.files = Take(game);
  r.log = LogOf(game);
  for (const std::string& name : game.Entries()) {
    EXPECT_FALSE(IsLockOrNewFile(name) || name == "Korvax.JNL" || IsSetAsideName(name)) << name << " left behind";
  }
  // Every change the log keeps can be taken back.
  for (const LogLine& line : r.log) {
    if (!line.id || line.text.starts_with(kRolledBack)) continue;
    EXPECT_TRUE(game.Exists("Korvax.UND/" + std::to_string(*line.id) + ".IMG")) << "no undo image: " << line.line;
  }
  return r;
}

// The log names the untouched run's changes in its order, under its IDs,
// up to the one the fault met; that one is logged as recovered when all its
// writes were made, is rolled back or kept after the question, or left no
// trace. The game files show just what the log says.
void ExpectSettled(const Restarted& r, bool yes, const Untouched& u, const Snapshot& faulted) {
  std::size_t made = 0;
  for (std::size_t i = 0; i < r.log.size(); ++i) {
    const LogLine& line = r.log[i];
    EXPECT_EQ(line.id, i + 1) << line.line;
    if (line.text.starts_with(kRolledBack) || line.text.starts_with(kKeptCutOff)) {
      EXPECT_EQ(i + 1, r.log.size()) << "settled, and then more changes: " << line.line;
      EXPECT_TRUE(r.asked) << line.line;
      EXPECT_TRUE(line.text.starts_with(std::string(yes ? kRolledBack : kKeptCutOff) + std::to_string(i + 1) + ": "))
          << line.line;
      continue;
    }
    ASSERT_LT(made, u.lines.size()) << "a change the untouched run never made: " << line.line;
    EXPECT_TRUE(line.text == u.lines[made] || line.text == u.lines[made] + std::string(kRecovered)) << line.line;
    ++made;
  }
  const bool kept = !r.log.empty() && r.log.back().text.starts_with(kKeptCutOff);
  EXPECT_EQ(r.asked, kept || (!r.log.empty() && r.log.back().text.starts_with(kRolledBack)));
  if (!kept) {
    EXPECT_EQ(Differing(r.files, u.After(made)), std::vector<std::string>{})
        << "the game files are not as the untouched run had them after " << made << " of its changes";
    return;
  }
  // Kept as far as it went: as the fault left the files, part of the one
  // change that follows those logged whole.
  EXPECT_EQ(Differing(r.files, faulted), std::vector<std::string>{}) << "keeping the cut-off change changed them";
  ASSERT_LT(made, u.lines.size());
  const auto from = u.moments.begin() + static_cast<std::ptrdiff_t>(u.wholeAt[made]);
  const auto to = u.moments.begin() + static_cast<std::ptrdiff_t>(u.wholeAt[made + 1]) + 1;
  EXPECT_NE(std::find(from, to, faulted), to) << "kept files that are no part of change " << made + 1;
}

// Each kind of fault is a test of its own, and the long sweeps are dealt
// out in shards (every shards-th host call from shard + 1 on), so that they
// run side by side; each starts from the same untouched run.
struct Sweep {
  Fault fault;
  long shard = 0;
  long shards = 1;
};
void PrintTo(const Sweep& sweep, std::ostream* out) {
  *out << FaultName(sweep.fault) << ", shard " << sweep.shard + 1 << " of " << sweep.shards;
}

class FaultSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(FaultSweep, EveryFailingHostCallLeavesTheGameFilesWholeAndSettledAsLogged) {
  const Fault fault = GetParam().fault;
  real = Host();
  Injector untouched;
  untouched.record = true;
  untouched.failAt = -1;
  TempGameDir cleanGame;
  Outcome clean = RunOnce(untouched, cleanGame);
  ASSERT_TRUE(clean.normal) << clean.error;
  ASSERT_TRUE(clean.leftovers.empty());
  Untouched u;
  for (const LogLine& line : LogOf(cleanGame)) u.lines.push_back(line.text);
  u.moments = untouched.moments;
  u.wholeAt = {0};
  u.wholeAt.insert(u.wholeAt.end(), untouched.loggedAt.begin(), untouched.loggedAt.end());
  const std::vector<Snapshot>& moments = u.moments;
  const Snapshot before = moments.front();
  // The script did what it says: Bea, Cy and Di changed, Violet's file
  // made for Ed, notices more, in four changes, each logged once whole.
  std::vector<std::string> was = Records(before.at("PLAYER.DAT"));
  std::vector<std::string> now = Records(clean.files.at("PLAYER.DAT"));
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(std::vector<bool>({now[0] == was[0], now[1] == was[1], now[2] == was[2], now[3] == was[3],
                               now[4] == was[4]}),
            std::vector<bool>({true, false, false, false, true}));
  EXPECT_GT(clean.files.at("LOGNOW.TXT").size(), before.at("LOGNOW.TXT").size());
  EXPECT_FALSE(before.contains("MARRAGE.DAT"));
  EXPECT_EQ(clean.files.at("MARRAGE.DAT"), "4\r\n");
  ASSERT_EQ(u.lines.size(), 4u);
  EXPECT_EQ(u.lines.back(), "#4 Ed: married to Violet");
  ASSERT_EQ(u.wholeAt.size(), 5u);
  EXPECT_EQ(Differing(u.After(4), clean.files), std::vector<std::string>{});

  long runs = 0;
  long questions = 0;
  for (long n = GetParam().shard + 1;; n += GetParam().shards) {
    Injector injector;
    injector.fault = fault;
    injector.failAt = n;
    TempGameDir game;
    Outcome out = RunOnce(injector, game);
    if (!injector.struck) {
      EXPECT_TRUE(out.normal) << out.error;
      EXPECT_EQ(out.files, moments.back());
      break;
    }
    ++runs;
    SCOPED_TRACE(std::string(FaultName(fault)) + " at host call " + std::to_string(n));
    ExpectSound(out, injector, before, moments);
    if (fault == Fault::ShortWrite) {
      EXPECT_TRUE(out.normal) << "a short write is continued: " << out.error;
    }
    for (bool yes : {true, false}) {
      SCOPED_TRACE(yes ? "started again, Yes" : "started again, No");
      const Restarted r = StartAgain(game, yes);
      ExpectSettled(r, yes, u, out.files);
      if (!r.asked) break;
      if (yes) ++questions;
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(runs, 5);
  if (!CountsWritesOnly(fault)) {
    EXPECT_GT(questions, 0) << "no change was cut off part way";
  }
}

std::vector<Sweep> Sweeps() {
  std::vector<Sweep> sweeps;
  for (Fault fault : {Fault::Eio, Fault::NoSpace, Fault::Denied, Fault::ShortWrite, Fault::ShortThenFull}) {
    const long shards = CountsWritesOnly(fault) ? 1 : 4;
    for (long shard = 0; shard < shards; ++shard) sweeps.push_back({fault, shard, shards});
  }
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFault, FaultSweep, ::testing::ValuesIn(Sweeps()),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                           return testing::TestNameOf(FaultName(info.param.fault)) + "_" +
                                  std::to_string(info.param.shard + 1) + "of" + std::to_string(info.param.shards);
                         });

}  // namespace
}  // namespace korvax
