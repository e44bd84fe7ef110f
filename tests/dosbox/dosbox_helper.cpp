// Korvax's side of the DOSBox test, and the check of what both sides left.
//
// usage:
//   korvax_dosbox_helper edit KORVAX GAME_DIR STOP_FILE
//     Until STOP_FILE exists: reads Gems of record 0 and runs
//     `KORVAX --dir GAME_DIR set 0 Gems=<one more>`. Prints "edits N", the
//     sets that succeeded. Every one lost to another program's write shows
//     as Gems short of its start plus N.
//   korvax_dosbox_helper news GAME_DIR STOP_FILE
//     Until STOP_FILE exists: appends a marriage to the daily news through
//     the notices, the groom numbered ("Korvax 00001", ...). Prints
//     "entries N".
//   korvax_dosbox_helper check GAME_DIR BEFORE_DIR EDITS ENTRIES
//     Compares the game directory with its copy from before the run and
//     the node's NODE.OUT: no increment of the node and no edit of Korvax
//     lost, no line of either side lost, doubled or garbled, no record torn,
//     no lock left. Prints the figures; exit status 0 when all hold.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "notices/notices.h"
#include "playerdb/record_access.h"
#include "session/player_record.h"
#include "session/session.h"
#include "terminal/headless_console.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace korvax;

namespace {

constexpr const char* kGuest = "the Sysop's Guest";
// Korvax's news at about the rate the game's own writers reach.
constexpr auto kNewsPause = std::chrono::milliseconds(3);

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entry of the directory named so without regard to case (DOSBox maps
// the game's names onto a folder of lower-case files), or the name as given.
fs::path Named(const fs::path& dir, const std::string& name) {
  auto fold = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& e : fs::directory_iterator(dir)) {
    if (fold(e.path().filename().string()) == fold(name)) return e.path();
  }
  return dir / name;
}

std::string Numbered(unsigned n) {
  char text[16];
  std::snprintf(text, sizeof text, "%05u", n);
  return text;
}

struct GameSession {
  explicit GameSession(const std::string& dir) : session(console) {
    UseGameDirectory(session, dir + "/");
  }
  HeadlessConsole console;
  Session session;
};

int Edit(const std::string& korvax, const std::string& dir, const fs::path& stop) {
  GameSession g(dir);
  unsigned edits = 0;
  while (!fs::exists(stop)) {
    PlayerRecord record;
    ReadPlayerRecord(g.session, 0, record);
    const std::string value = "Gems=" + std::to_string(record.Get(field::Gems) + 1);
    std::vector<std::string> words = {korvax, "--dir", dir, "set", "0", value};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, korvax.c_str(), &quiet, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++edits;
    } else {
      std::fprintf(stderr, "korvax set failed (wait status %d, exit status %d)\n", status,
                   WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    posix_spawn_file_actions_destroy(&quiet);
  }
  std::printf("edits %u\n", edits);
  return 0;
}

int News(const std::string& dir, const fs::path& stop) {
  GameSession g(dir);
  unsigned entries = 0;
  while (!fs::exists(stop)) {
    NewsMarriage(g.session, "Korvax " + Numbered(++entries), kGuest);
    std::this_thread::sleep_for(kNewsPause);
  }
  std::printf("entries %u\n", entries);
  return 0;
}

// One news entry of Korvax's as the notices write it, with its number in
// place of "00000": made through the notices themselves, in a scratch
// directory.
std::string EntryPattern() {
  const fs::path scratch = fs::temp_directory_path() / ("korvax-dosbox-entry-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  std::string entry;
  {
    GameSession g(scratch.string());
    NewsMarriage(g.session, "Korvax 00000", kGuest);
    entry = ReadAll(scratch / "LOGNOW.TXT");
  }
  fs::remove_all(scratch);
  return entry;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at + 2));
  }
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// Each number from 1 to count: how many are missing, and how many there
// more than once.
struct Tally {
  long missing = 0;
  long doubled = 0;
};
Tally Count(const std::map<unsigned, int>& seen, unsigned count) {
  Tally t;
  for (unsigned n = 1; n <= count; ++n) {
    auto it = seen.find(n);
    if (it == seen.end()) ++t.missing;
    else if (it->second > 1) t.doubled += it->second - 1;
  }
  for (const auto& [n, times] : seen) {
    if (n == 0 || n > count) t.doubled += times;
  }
  return t;
}

int Check(const fs::path& dir, const fs::path& before, unsigned edits, unsigned entries) {
  std::map<std::string, long> node;
  {
    std::ifstream counts(Named(dir, "NODE.OUT"));
    for (std::string name; counts >> name;) counts >> node[name];
  }
  if (!node.contains("turns")) {
    std::printf("the node left no NODE.OUT\n");
    return 1;
  }
  bool sound = node["failures"] == 0;

  long locksLeft = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && (name.ends_with("X") || name.ends_with("x"))) ++locksLeft;
  }

  const std::string was = ReadAll(Named(before, "PLAYER.DAT"));
  const std::string now = ReadAll(Named(dir, "PLAYER.DAT"));
  long tornRecords = 0;
  if (now.size() != was.size()) {
    tornRecords = 1;
  } else {
    for (std::size_t at = 0; at < now.size(); at += kPlayerRecordSize) {
      std::string a = was.substr(at, kPlayerRecordSize);
      std::string b = now.substr(at, kPlayerRecordSize);
      if (at == 0) {
        for (std::size_t i = 0; i < field::GoldInBank.size; ++i) a[field::GoldInBank.offset + i] = b[field::GoldInBank.offset + i];
        for (std::size_t i = 0; i < field::Gems.size; ++i) a[field::Gems.offset + i] = b[field::Gems.offset + i];
      }
      if (a != b) ++tornRecords;
    }
  }
  PlayerRecord::Bytes first{};
  PlayerRecord::Bytes firstBefore{};
  std::copy_n(now.begin(), std::min(now.size(), kPlayerRecordSize), first.begin());
  std::copy_n(was.begin(), std::min(was.size(), kPlayerRecordSize), firstBefore.begin());
  const PlayerRecord r(first), r0(firstBefore);
  const long nodeLost = r0.Get(field::GoldInBank) + node["turns"] - r.Get(field::GoldInBank);
  const long korvaxLost = r0.Get(field::Gems) + static_cast<long>(edits) - r.Get(field::Gems);

  const std::string oldNews = ReadAll(Named(before, "LOGNOW.TXT"));
  const std::string news = ReadAll(Named(dir, "LOGNOW.TXT"));
  long garbled = news.starts_with(oldNews) ? 0 : 1;
  const std::vector<std::string> entry = Lines(EntryPattern());
  const std::string dosLine = "  DOS node line 00000 of the news.\r\n";
  std::map<unsigned, int> dosSeen, korvaxSeen;
  const std::vector<std::string> lines = Lines(news.substr(garbled ? 0 : oldNews.size()));
  auto numberAt = [](const std::string& line, const std::string& pattern) -> std::optional<unsigned> {
    const std::size_t at = pattern.find("00000");
    if (line.size() != pattern.size() || line.compare(0, at, pattern, 0, at) != 0 ||
        line.compare(at + 5, std::string::npos, pattern, at + 5, std::string::npos) != 0) {
      return std::nullopt;
    }
    const std::string digits = line.substr(at, 5);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return static_cast<unsigned>(std::stoul(digits));
  };
  for (std::size_t i = 0; i < lines.size();) {
    if (auto n = numberAt(lines[i], dosLine)) {
      ++dosSeen[*n];
      ++i;
      continue;
    }
    if (auto n = numberAt(lines[i], entry.front())) {
      bool whole = i + entry.size() <= lines.size();
      for (std::size_t k = 1; whole && k < entry.size(); ++k) whole = lines[i + k] == entry[k];
      if (whole) {
        ++korvaxSeen[*n];
        i += entry.size();
        continue;
      }
    }
    ++garbled;
    ++i;
  }
  const Tally dos = Count(dosSeen, static_cast<unsigned>(node["lines"]));
  const Tally korvax = Count(korvaxSeen, entries);

  std::printf("  node: %ld increments, %ld news lines; Korvax: %u edits, %u news entries\n", node["turns"],
              node["lines"], edits, entries);
  std::printf("  lost: %ld node increments, %ld Korvax edits, %ld node lines, %ld Korvax entries\n", nodeLost,
              korvaxLost, dos.missing, korvax.missing);
  std::printf("  doubled: %ld node lines, %ld Korvax entries; garbled lines: %ld; records torn: %ld\n", dos.doubled,
              korvax.doubled, garbled, tornRecords);
  std::printf("  locks left: %ld; the node found its lock gone %ld times, took %ld for stale, %ld failed calls\n",
              locksLeft, node["lock_gone"], node["stale"], node["failures"]);
  sound = sound && locksLeft == 0 && tornRecords == 0 && nodeLost == 0 && korvaxLost == 0 && garbled == 0 &&
          dos.missing == 0 && dos.doubled == 0 && korvax.missing == 0 && korvax.doubled == 0 && edits > 0 &&
          entries > 0 && node["turns"] > 0;
  return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "edit") return Edit(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "news") return News(args[1], args[2]);
    if (args.size() == 5 && args[0] == "check") {
      return Check(args[1], args[2], static_cast<unsigned>(std::stoul(args[3])),
                   static_cast<unsigned>(std::stoul(args[4])));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvax_dosbox_helper: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: korvax_dosbox_helper edit KORVAX GAME_DIR STOP_FILE | news GAME_DIR STOP_FILE |\n"
               "       check GAME_DIR BEFORE_DIR EDITS ENTRIES\n");
  return 64;
}
