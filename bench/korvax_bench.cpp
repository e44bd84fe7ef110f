// Measures what one command costs above the file accesses it cannot do
// without: host calls through the file layer, wall time on a headless
// console, the search beside a minimal program making the same locked
// reads, CPU while a stale lock is waited out, and how a lock that another
// process takes again and again is shared; with the game directory watched
// (as on a local disk) and without (as on a network share). Each figure is
// printed beside the goal set for it. A measurement, not a test: nothing
// here fails on a time.
//
// usage: korvax_bench [TERMINAL_BYTES_PY KORVAX MAKE_DEMO]
// With the three paths, the figures of terminal_bytes.py (a real
// pseudo-terminal through tmux and ncurses) are added: the terminal's bytes,
// and the program's system calls while idle and for one page. (korvax_bench
// --undo DIR is the bare undo whose memory the benchmark measures.)

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run.h"
#include "cli/command_line.h"
#include "dosfs/directory_watch.h"
#include "dosfs/host_calls.h"
#include "editor/main_screen.h"
#include "marriage/npc_files.h"
#include "playerdb/change_journal.h"
#include "playerdb/change_log.h"
#include "playerdb/journal_format.h"
#include "playerdb/record_access.h"
#include "session/player_record.h"
#include "session/text.h"
#include "terminal/headless_console.h"

namespace fs = std::filesystem;
using namespace korvax;

namespace {

// ---- host calls, counted through the file layer's seam ----

struct Counts {
  long total = 0;
  long listings = 0;
  long stats = 0;
  long opens = 0;
  long fsyncs = 0;
  long bytesRead = 0;
};
Counts counts;
HostCalls real;

HostCalls Counting() {
  HostCalls h = real;
  h.open = [](const char* p, int f, mode_t m) { ++counts.total, ++counts.opens; return real.open(p, f, m); };
  h.read = [](int fd, void* b, std::size_t n) {
    ++counts.total;
    const ssize_t got = real.read(fd, b, n);
    if (got > 0) counts.bytesRead += got;
    return got;
  };
  h.pread = [](int fd, void* b, std::size_t n, off_t at) {
    ++counts.total;
    const ssize_t got = real.pread(fd, b, n, at);
    if (got > 0) counts.bytesRead += got;
    return got;
  };
  h.write = [](int fd, const void* b, std::size_t n) { ++counts.total; return real.write(fd, b, n); };
  h.close = [](int fd) { ++counts.total; return real.close(fd); };
  h.unlink = [](const char* p) { ++counts.total; return real.unlink(p); };
  h.stat = [](const char* p, struct stat* st) { ++counts.total, ++counts.stats; return real.stat(p, st); };
  h.lstat = [](const char* p, struct stat* st) { ++counts.total, ++counts.stats; return real.lstat(p, st); };
  h.fstat = [](int fd, struct stat* st) { ++counts.total, ++counts.stats; return real.fstat(fd, st); };
  h.lseek = [](int fd, off_t o, int w) { ++counts.total; return real.lseek(fd, o, w); };
  h.listDirectory = [](const char* p, std::vector<std::string>& n) {
    ++counts.total, ++counts.listings;
    return real.listDirectory(p, n);
  };
  h.rename = [](const char* a, const char* b) { ++counts.total; return real.rename(a, b); };
  h.link = [](const char* a, const char* b) { ++counts.total; return real.link(a, b); };
  h.fsync = [](int fd) { ++counts.total, ++counts.fsyncs; return real.fsync(fd); };
  h.ftruncate = [](int fd, off_t n) { ++counts.total; return real.ftruncate(fd, n); };
  h.access = [](const char* p, int m) { ++counts.total; return real.access(p, m); };
  h.lock = [](int fd, int c, struct flock* l) { ++counts.total; return real.lock(fd, c, l); };
  h.fchmod = [](int fd, mode_t m) { ++counts.total; return real.fchmod(fd, m); };
  h.mkdir = [](const char* p, mode_t m) { ++counts.total; return real.mkdir(p, m); };
  h.renameWith = [](const char* a, const char* b, unsigned f) { ++counts.total; return real.renameWith(a, b, f); };
  h.ppoll = [](pollfd* fds, nfds_t n, const timespec* t, const sigset_t* m) {
    ++counts.total;
    return real.ppoll(fds, n, t, m);
  };
  return h;
}

// ---- game directories ----

constexpr int kRecords = 255;
constexpr int kParentEntries = 2000;

std::string Nickname(int n) { return "Warrior " + std::to_string(n); }

PlayerRecord Player(int n) {
  PlayerRecord r;
  r.SetText(field::Nickname, Nickname(n));
  r.SetText(field::RealName, "Sysop Guest");
  r.Set(field::HitPoints, 100);
  r.Set(field::HitMax, 100);
  r.Set(field::WeaponNum, 3);
  r.SetText(field::WeaponName, "Short Sword");
  r.Set(field::ArmourNum, 3);
  r.SetText(field::ArmourName, "Leather Vest");
  r.Set(field::GoldInHand, 1500);
  r.Set(field::Level, 4);
  r.Set(field::SexOfPlayer, n % 2 == 0 ? kMale : kFemale);
  r.Set(field::SkillClass, 1);
  r.Set(field::MarriedTo, -1);
  return r;
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A lower-case game directory as it lies on a Unix BBS: its files named in
// lower case, the program configured with the path upper-cased.
fs::path MakeGameDir(const fs::path& dir, bool npcFiles) {
  fs::create_directories(dir);
  std::string bytes;
  for (int n = 0; n < kRecords; ++n) {
    PlayerRecord r = Player(n);
    bytes.append(r.Raw().begin(), r.Raw().end());
  }
  WriteFile(dir / "player.dat", bytes);
  WriteFile(dir / "lognow.txt", "news\r\n");
  WriteFile(dir / "time.dat", "12\r\n");
  for (int n = 0; n < 10; ++n) WriteFile(dir / ("mail" + std::to_string(n) + ".dat"), "mail\r\n");
  if (npcFiles) {
    WriteFile(dir / "marrage.dat", "4\r\n");
    WriteFile(dir / "marbard.dat", "7\r\n");
  }
  return dir;
}

std::string DosDir(const fs::path& dir) { return UpperCase(dir.string() + "/"); }

struct Game {
  std::string name;
  fs::path dir;
};

// ---- sessions ----

// The game directory watched, as the program has it on a local disk, or
// not, as on a network share where every look goes to the disk.
enum class Watching { Reports, Looks };
const char* Mode(Watching w) { return w == Watching::Reports ? "watched" : "unwatched"; }

struct Bench {
  explicit Bench(const Game& g, Watching watching = Watching::Reports) : store(DosDir(g.dir)), session(console) {
    Session& s = session;
    s.Store = &store;
    s.TranslationOn = true;
    UseGameDirectory(s, DosDir(g.dir));
    if (watching == Watching::Looks) WatchDirectoryOf("");
    s.MainScreenPainter = DrawEditorScreen;
    LoadCurrentPlayer(s);
    CheckNpcMarriageFiles(s);
    DrawEditorScreen(s);
  }
  HeadlessConsole console;
  ChangeStore store;
  Session session;
};

// ---- figures ----

using Clock = std::chrono::steady_clock;

struct Timing {
  double p50 = 0;
  double p99 = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Timing Percentiles(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  return {at(0.50), at(0.99)};
}

// Host calls of one run of op, then the times of many.
struct Measured {
  Counts calls;
  Timing time;
};

Measured Measure(const std::function<void()>& op, int runs) {
  op();  // warm: the first run may resolve what later ones reuse
  counts = {};
  op();
  Measured m{counts, {}};
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    op();
    ms.push_back(Ms(Clock::now() - start));
  }
  m.time = Percentiles(std::move(ms));
  return m;
}

void Header(const char* title) { std::printf("\n%s\n", title); }

void Row(const std::string& what, const std::string& figure, const std::string& goal) {
  std::printf("  %-44s %-34s goal %s\n", what.c_str(), figure.c_str(), goal.c_str());
}

std::string Fmt(const char* format, double a, double b = 0, double c = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

std::string CallsText(const Counts& c) {
  return std::to_string(c.total) + " calls (" + std::to_string(c.listings) + " listings, " +
         std::to_string(c.stats) + " stats)";
}

void PageFigures(const Game& g, const char* callGoal, const char* timeGoal, Watching watching = Watching::Reports) {
  Bench b(g, watching);
  Measured m = Measure([&] { RunCommand(b.session, ']'); }, 2000);
  Row("one page ] (" + g.name + ", " + Mode(watching) + ")", CallsText(m.calls), callGoal);
  Row("", Fmt("p50 %.3f ms, p99 %.3f ms", m.time.p50, m.time.p99), timeGoal);
}

// The least a program can do to make the search's locked reads with the
// game's convention and the host's names known: for each record, under
// the lock, read it, and count the records. Calls the host directly.
Timing MinimalLockedReads(const fs::path& dir, int runs) {
  const std::string lock = (dir / "player.dax").string();
  const std::string data = (dir / "player.dat").string();
  auto locked = [&](const std::function<void(int)>& access) {
    ::close(::open(lock.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    int fd = ::open(data.c_str(), O_RDWR | O_CLOEXEC);
    access(fd);
    ::close(fd);
    ::unlink(lock.c_str());
  };
  std::vector<double> ms;
  char record[kPlayerRecordSize];
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    for (int n = 0; n < kRecords; ++n) {
      locked([&](int fd) { (void)!::pread(fd, record, sizeof record, static_cast<off_t>(n) * kPlayerRecordSize); });
      struct stat st {};
      ::stat(data.c_str(), &st);
      locked([&](int fd) { ::fstat(fd, &st); });
    }
    ms.push_back(Ms(Clock::now() - start));
  }
  return Percentiles(std::move(ms));
}

void SearchFigures(const Game& g, Watching watching) {
  Bench b(g, watching);
  const std::string term = Nickname(kRecords - 1);
  Measured m = Measure(
      [&] {
        b.session.CurrentIndex = RecordNumber(0);
        b.console.Type(term + "\r");
        b.console.Type("Y");
        RunCommand(b.session, 'Y');
      },
      50);
  if (b.session.CurrentIndex.Value() != kRecords - 1) std::printf("  (the search did not reach the last record)\n");
  Row("search to the last of 255 records, Y (" + g.name + ", " + Mode(watching) + ")", CallsText(m.calls),
      "2 lock cycles a record");
  Row("", Fmt("p50 %.2f ms, p99 %.2f ms", m.time.p50, m.time.p99), "<= 20 ms");
  const Timing least = MinimalLockedReads(g.dir, 50);
  Row("the same locked reads, a minimal program", Fmt("p50 %.2f ms, p99 %.2f ms", least.p50, least.p99), "");
  Row("the search beside it", Fmt("%.2fx (p50)", m.time.p50 / least.p50), "<= 1.2x");
}

// From nothing to the first screen, as the program starts: configuration,
// journal, record 0, the NPC file checks, the drawing.
void StartFigures(const Game& g, const fs::path& start) {
  WriteFile(start / "Korvax.CFG", DosDir(g.dir) + "\r\n");
  const fs::path saved = fs::current_path();
  fs::current_path(start);
  Measured m = Measure(
      [&] {
        HeadlessConsole console;
        Session s(console);
        try {
          RunKorvax(s, "");
        } catch (const KeyScriptExhausted&) {
          // The first screen is up and waits for a key.
        }
      },
      300);
  fs::current_path(saved);
  Row("start-up to the first screen (" + g.name + ")", Fmt("p50 %.2f ms, p99 %.2f ms", m.time.p50, m.time.p99),
      "<= 10 ms");
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

// A lock left by a program that died: waited out, then deleted. Watched,
// the wait sleeps until the lock would be stale; unwatched, it looks again
// every few milliseconds.
void StaleLockFigures(const Game& g, Watching watching) {
  Bench b(g, watching);
  WriteFile(g.dir / "player.dax", "");
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  counts = {};
  LoadCurrentPlayer(b.session);
  const double wall = Ms(Clock::now() - start) / 1000;
  const double used = CpuSeconds() - cpu;
  Row("waiting on a stale lock (" + g.name + ", " + Mode(watching) + ")",
      Fmt("%.3f %% of a core over %.2f s, %.0f host calls", 100 * used / wall, wall, static_cast<double>(counts.total)),
      watching == Watching::Reports ? "<= 0.2 %" : "as before");
}

// Another program that follows the lock convention: it takes the lock
// whenever it finds none, holds it 20 ms, drops it and comes back 2 ms
// later, so the lock is free for 2 ms of every 22.
struct SharedTally {
  std::atomic<long> takes{0};
  std::atomic<long> deletedUnderIt{0};
  std::atomic<bool> stop{false};
};

void ContendingProgram(const fs::path& dir, SharedTally* tally) {
  const std::string lock = (dir / "player.dax").string();
  while (!tally->stop.load()) {
    int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    ::close(fd);
    tally->takes.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::unlink(lock.c_str()) != 0) tally->deletedUnderIt.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ContendedFigures(const Game& g) {
  Bench b(g);
  void* shared = mmap(nullptr, sizeof(SharedTally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* tally = new (shared) SharedTally;
  pid_t child = fork();
  if (child == 0) {
    ContendingProgram(g.dir, tally);
    _exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<double> ms;
  const int pages = 40;
  for (int i = 0; i < pages; ++i) {
    auto start = Clock::now();
    RunCommand(b.session, ']');
    ms.push_back(Ms(Clock::now() - start));
    // The operator's next key comes a while later.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  tally->stop.store(true);
  waitpid(child, nullptr, 0);
  Timing t = Percentiles(ms);
  // A page takes the lock three times; a take may have to wait for the
  // other's next release, 22 ms on.
  Row("page ] with a lock taken every 22 ms (" + g.name + ")",
      Fmt("p50 %.0f ms, p99 %.0f ms (%.1f release windows)", t.p50, t.p99, t.p99 / 22), "won within a few windows");
  Row("", "other program's lock deleted " + std::to_string(tally->deletedUnderIt.load()) + " times in " +
              std::to_string(tally->takes.load()) + " takes",
      "never");
  munmap(shared, sizeof(SharedTally));
}

// ---- the change store ----

// A store of `changes` changes, each with its log line and its image, as
// years of use leave one.
void FillStore(const fs::path& dir, int changes) {
  fs::remove_all(dir / "Korvax.UND");
  fs::create_directories(dir / "Korvax.UND");
  std::string log;
  const PlayerRecord before = Player(1);
  PlayerRecord after = before;
  for (int id = 1; id <= changes; ++id) {
    const std::string text = "#1 " + Nickname(1) + ": Gems " + std::to_string(id) + " -> " + std::to_string(id + 1);
    log += LogTime(1'700'000'000 + id) + "  " + std::to_string(id) + "  " + text + "\r\n";
    after.Set(field::Gems, id + 1);
    JournalChange c{std::to_string(id), "", {}};
    c.pid = 1;
    c.host = "bench";
    c.entries = {{JournalEntry::Kind::Record, "PLAYER.DAT", 1, std::nullopt,
                  std::string(before.Raw().begin(), before.Raw().end()),
                  std::string(after.Raw().begin(), after.Raw().end())}};
    c.words = {{1, text}};
    c.complete = {1};
    WriteFile(dir / "Korvax.UND" / (std::to_string(id) + ".IMG"), FormatChange(c));
  }
  WriteFile(dir / "Korvax.LOG", log);
}

// One field edit on the screen and one set on the command line, each a
// real change (the value alternates), logged with its image: in a store of
// 20 changes and in one of 100,000, run by turns so that both meet the same
// load of the machine.
struct Pair {
  Counts calls[2];
  std::vector<double> ms[2];
};

Pair ByTurns(const std::function<void(int)>& op, int runs) {
  Pair p;
  for (int which : {0, 1}) {
    op(which);  // warm
    counts = {};
    op(which);
    p.calls[which] = counts;
  }
  // Each goes first in every other turn: the first write of a turn may
  // wait on the disk for both.
  for (int i = 0; i < runs; ++i) {
    for (int which : {i % 2, 1 - i % 2}) {
      const auto start = Clock::now();
      op(which);
      p.ms[which].push_back(Ms(Clock::now() - start));
    }
  }
  return p;
}

void PairRow(const char* what, const Pair& p) {
  const Timing small = Percentiles(p.ms[0]);
  const Timing large = Percentiles(p.ms[1]);
  Row(std::string(what) + ", 20 / 100,000 changes logged",
      Fmt("p50 %.2f / %.2f ms, ratio %.2f", small.p50, large.p50, large.p50 / small.p50), "ratio <= 1.2");
  Row("", std::to_string(p.calls[0].total) + " / " + std::to_string(p.calls[1].total) + " calls, " +
              std::to_string(p.calls[1].fsyncs) + " fsyncs, " + std::to_string(p.calls[0].bytesRead) + " / " +
              std::to_string(p.calls[1].bytesRead) + " B read",
      "the same at any size");
}

// The peak memory of a bare undo, in a process of its own started afresh.
double UndoPeakMb(const Game& g) {
  const pid_t child = fork();
  if (child == 0) {
    execl("/proc/self/exe", "korvax_bench", "--undo", g.dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void StoreFigures(const Game& small, const Game& large) {
  FillStore(small.dir, 20);
  FillStore(large.dir, 100'000);
  const Game* games[] = {&small, &large};
  std::vector<std::unique_ptr<Bench>> benches;
  for (const Game* g : games) {
    benches.push_back(std::make_unique<Bench>(*g));
    benches.back()->session.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(benches.back()->session);
  }
  // Each change sets a value other than the one before, in each store.
  int turns[2] = {0, 0};
  auto next = [&](int which, int base) { return std::to_string(base + (++turns[which] % 2)); };
  PairRow("one field edit (I)", ByTurns(
                                     [&](int which) {
                                       Bench& b = *benches[static_cast<std::size_t>(which)];
                                       b.console.Push(Key::Char(kCtrlU));
                                       b.console.Type(next(which, 100) + "\r");
                                       RunCommand(b.session, 'I');
                                     },
                                     200));
  PairRow("one set", ByTurns(
                         [&](int which) {
                           std::ostringstream out;
                           std::ostringstream err;
                           RunCommandLine(
                               {"--dir", games[which]->dir.string(), "set", "1", "Gems=" + next(which, 200)}, out,
                               err);
                         },
                         200));
  counts = {};
  std::ostringstream out;
  std::ostringstream err;
  const auto start = Clock::now();
  RunCommandLine({"--dir", large.dir.string(), "history", "--limit", "10"}, out, err);
  Row("history --limit 10, 100,000 changes",
      Fmt("%.2f ms, ", Ms(Clock::now() - start)) + std::to_string(counts.bytesRead) + " B read", "only the end");
  Row("a bare undo, 100,000 changes", Fmt("peak %.1f MB of memory", UndoPeakMb(large)), "< 10 MB");
  for (const Game* g : games) {
    fs::remove_all(g->dir / "Korvax.UND");
    fs::remove(g->dir / "Korvax.LOG");
  }
}

// ---- terminal bytes, through a real pseudo-terminal ----

struct StepBytes {
  long bytes = 0;
  long cells = 0;
  std::string writes;
};

std::map<std::string, StepBytes> TerminalSteps(const std::string& script, const std::string& korvax,
                                               const std::string& demo) {
  std::map<std::string, StepBytes> steps;
  std::string command = "python3 '" + script + "' '" + korvax + "' '" + demo + "' --term xterm";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return steps;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // "  <step name>   bytes cells B/cell writes"
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 5 || w[0] == "step" || !std::isdigit(static_cast<unsigned char>(w[w.size() - 4][0]))) continue;
    std::string name;
    for (std::size_t i = 0; i + 4 < w.size(); ++i) name += (name.empty() ? "" : " ") + w[i];
    steps[name] = {std::stol(w[w.size() - 4]), std::stol(w[w.size() - 3]), w[w.size() - 1]};
  }
  pclose(pipe);
  return steps;
}

// The real program at the main screen of the plain game directory, under
// strace: its system calls a second while nothing happens, and those of one
// page from the read of the key to the write of the frame.
void SystemCallFigures(const std::string& script, const std::string& korvax, const std::string& demo,
                       const fs::path& start) {
  Header("System calls of the program (strace, TERM=xterm, tmux pane)");
  std::string command = "python3 '" + script + "' '" + korvax + "' '" + demo + "' --syscalls --game '" +
                        start.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return;
  double idle = -1;
  long page = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::sscanf(line, "idle system calls a second: %lf", &idle);
    std::sscanf(line, "system calls of a page, key read to frame write: %ld", &page);
  }
  pclose(pipe);
  if (idle < 0 || page < 0) {
    std::printf("  (terminal_bytes.py gave no figures: tmux, python3 or strace missing?)\n");
    return;
  }
  Row("idle at the main screen", Fmt("%.1f system calls a second", idle), "<= 2");
  Row("one page ], key read to frame write", Fmt("%.0f system calls", static_cast<double>(page)), "<= 40");
}

void TerminalFigures(const std::string& script, const std::string& korvax, const std::string& demo) {
  Header("Terminal (TERM=xterm, 80x25 tmux pane, ncurses)");
  auto steps = TerminalSteps(script, korvax, demo);
  if (steps.empty()) {
    std::printf("  (terminal_bytes.py gave no figures: tmux or python3 missing?)\n");
    return;
  }
  auto ratio = [&](const std::string& step) {
    const StepBytes& s = steps[step];
    return s.cells ? static_cast<double>(s.bytes) / static_cast<double>(s.cells) : 0.0;
  };
  const StepBytes& first = steps["first screen"];
  const StepBytes& back = steps["back to main screen q"];
  Row("Extended Info back to the main screen", Fmt("%.0f B (the main screen alone: %.0f B)", back.bytes, first.bytes),
      "<= the new screen's own bytes");
  Row("write calls, first screen", first.writes, "1");
  Row("write calls, one page ]", steps["next player ]"].writes, "1 per key");
  Row("open a number prompt", Fmt("%.2fx the changed cells", ratio("open number prompt 4")), "<= 1.5x");
  Row("close a number prompt", Fmt("%.2fx the changed cells", ratio("close the prompt Esc")), "<= 1.5x");
  Row("a typed key in a prompt",
      Fmt("%.0f B and %.0f B", steps["type a digit 7"].bytes, steps["type a digit 8"].bytes), "<= 12 B");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--undo") {
    std::ostringstream out;
    std::ostringstream err;
    RunCommandLine({"--dir", argv[2], "undo"}, out, err);
    return 0;
  }
  const fs::path work = fs::temp_directory_path() / ("korvax-bench-" + std::to_string(getpid()));
  fs::remove_all(work);
  const fs::path root = work / "srv";
  const Game plain{"lower-case dir", MakeGameDir(root / "bbs" / "lord", false)};
  const Game npc{"both NPC files", MakeGameDir(root / "npc" / "lord", true)};
  const Game crowded{"parent of 2,000 entries", MakeGameDir(root / "crowd" / "lord", false)};
  for (int n = 0; n < kParentEntries - 1; ++n) WriteFile(root / "crowd" / ("node" + std::to_string(n) + ".log"), "");
  const fs::path start = root / "start";
  fs::create_directories(start);

  real = Host();
  Host() = Counting();

  std::printf("Korvax benchmark: %d-record PLAYER.DAT in lower-case directories under %s,\n"
              "GamePath upper-cased as the program keeps it; headless console.\n",
              kRecords, root.c_str());
  Header("Paging");
  PageFigures(plain, "<= 40 calls", "p99 <= 1 ms");
  PageFigures(npc, "<= 60 calls", "p99 <= 1.5 ms");
  PageFigures(crowded, "as without the crowd", "p99 <= 1.5 ms");
  PageFigures(plain, "as before", "p99 <= 1 ms", Watching::Looks);
  Header("Search");
  SearchFigures(plain, Watching::Reports);
  SearchFigures(plain, Watching::Looks);
  Header("Start-up");
  StartFigures(plain, start);
  StartFigures(crowded, start);
  Header("Change store");
  StoreFigures(Game{"20 changes", MakeGameDir(root / "few" / "lord", false)},
               Game{"100,000 changes", MakeGameDir(root / "many" / "lord", false)});
  Header("Locks");
  StaleLockFigures(plain, Watching::Reports);
  StaleLockFigures(crowded, Watching::Reports);
  StaleLockFigures(plain, Watching::Looks);
  ContendedFigures(plain);
  ContendedFigures(crowded);
  Host() = real;
  WatchDirectoryOf("");
  if (argc == 4) {
    WriteFile(start / "Korvax.CFG", DosDir(plain.dir) + "\r\n");
    SystemCallFigures(argv[1], argv[2], argv[3], start);
    TerminalFigures(argv[1], argv[2], argv[3]);
  }
  fs::remove_all(work);
  return 0;
}
