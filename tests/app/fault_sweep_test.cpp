#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <map>
#include <set>

#include "app/run.h"
#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "platform/host_calls.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// One whole session is run again and again, the Nth host call of run N
// failing (the Nth of those that can fail that way), until a run passes
// without meeting its fault. Whatever the fault hits, the run must end
// normally or with one DosError, and leave the game directory as the
// untouched run had it at some moment: no lock or half-made file behind, no
// record torn, no notice shortened, no stray change.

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
  return name.back() == 'X' || name.back() == 'x' || name.find(kNewFileSuffix) != std::string::npos;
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
    return Strikes(kNeedsRoom) ? -1 : After(real.write(fd, b, n));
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
// entry-level Clean Slate, quit.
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
Outcome RunOnce(Injector& injector) {
  TempGameDir game;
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

// Until multi-file changes are journaled, a fault may stop a marriage
// between its files, so any moment of the untouched run will do; once they
// are, this is where to require a moment between two commands.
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

TEST(FaultSweep, EveryFailingHostCallLeavesTheGameFilesWhole) {
  real = Host();
  Injector untouched;
  untouched.record = true;
  untouched.failAt = -1;
  Outcome clean = RunOnce(untouched);
  ASSERT_TRUE(clean.normal) << clean.error;
  ASSERT_TRUE(clean.leftovers.empty());
  const std::vector<Snapshot> moments = untouched.moments;
  const Snapshot before = moments.front();
  // The script did what it says: Bea, Cy and Di changed, three notices more.
  std::vector<std::string> was = Records(before.at("PLAYER.DAT"));
  std::vector<std::string> now = Records(clean.files.at("PLAYER.DAT"));
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(std::vector<bool>({now[0] == was[0], now[1] == was[1], now[2] == was[2], now[3] == was[3],
                               now[4] == was[4]}),
            std::vector<bool>({true, false, false, false, true}));
  EXPECT_GT(clean.files.at("LOGNOW.TXT").size(), before.at("LOGNOW.TXT").size());

  for (Fault fault : {Fault::Eio, Fault::NoSpace, Fault::Denied, Fault::ShortWrite, Fault::ShortThenFull}) {
    long runs = 0;
    for (long n = 1;; ++n) {
      Injector injector;
      injector.fault = fault;
      injector.failAt = n;
      Outcome out = RunOnce(injector);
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
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(runs, 5) << FaultName(fault);
  }
}

}  // namespace
}  // namespace korvax
