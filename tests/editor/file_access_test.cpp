// How many host calls the editor's commands make on a game directory whose
// files are named in lower case under a path the program upper-cases, as on
// a Unix BBS: what each page and a search cost must not grow with the depth
// of the path or with repeated lookups of what was found already.

#include <gtest/gtest.h>
#include <fcntl.h>

#include <filesystem>
#include <map>

#include "editor/main_screen.h"
#include "platform/host_calls.h"
#include "playerdb/record_access.h"
#include "session/text.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// Every host call, and the directories listed and files opened by name.
struct Tally {
  long calls = 0;
  std::map<std::string, int> listed;
  std::map<std::string, int> opened;  // by file name in lower case
};
Tally tally;
HostCalls realCalls;

std::string LowerName(const char* path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void CountHostCalls() {
  realCalls = Host();
  HostCalls& h = Host();
  h.open = [](const char* p, int f, mode_t m) {
    ++tally.calls;
    if ((f & O_CREAT) == 0) ++tally.opened[LowerName(p)];
    return realCalls.open(p, f, m);
  };
  h.read = [](int fd, void* b, std::size_t n) { return ++tally.calls, realCalls.read(fd, b, n); };
  h.pread = [](int fd, void* b, std::size_t n, off_t at) { return ++tally.calls, realCalls.pread(fd, b, n, at); };
  h.write = [](int fd, const void* b, std::size_t n) { return ++tally.calls, realCalls.write(fd, b, n); };
  h.close = [](int fd) { return ++tally.calls, realCalls.close(fd); };
  h.unlink = [](const char* p) { return ++tally.calls, realCalls.unlink(p); };
  h.stat = [](const char* p, struct stat* st) { return ++tally.calls, realCalls.stat(p, st); };
  h.lstat = [](const char* p, struct stat* st) { return ++tally.calls, realCalls.lstat(p, st); };
  h.fstat = [](int fd, struct stat* st) { return ++tally.calls, realCalls.fstat(fd, st); };
  h.lseek = [](int fd, off_t o, int w) { return ++tally.calls, realCalls.lseek(fd, o, w); };
  h.listDirectory = [](const char* p, std::vector<std::string>& names) {
    ++tally.calls;
    ++tally.listed[p];
    return realCalls.listDirectory(p, names);
  };
}

struct FileAccess : ::testing::Test {
  TempGameDir root;
  std::filesystem::path game = root.File("srv/bbs/lord");
  TestSession t{root};
  Session& s = t.session;
  ScopedHostCalls restore;

  explicit FileAccess() {
    std::filesystem::create_directories(game);
    s.GamePath = UpperCase(game.string()) + "\\";
    s.PlayerPath = s.GamePath + "PLAYER.DAT";
    s.VioletPath = s.GamePath + "MARRAGE.DAT";
    s.BardPath = s.GamePath + "MARBARD.DAT";
    s.NewsPath = s.GamePath + "LOGNOW.TXT";
  }

  void WritePlayers(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      PlayerRecord p = MakePlayer("Nick" + std::to_string(i), "Real " + std::to_string(i), i % 2 ? kFemale : kMale);
      bytes.append(p.Raw().begin(), p.Raw().end());
    }
    root.WriteFile("srv/bbs/lord/player.dat", bytes);
  }

  // Counts from here on.
  void Start() {
    tally = {};
    CountHostCalls();
  }
};

TEST_F(FileAccess, APageListsOnlyTheGameDirectoryOncePerLockAndMissingFile) {
  WritePlayers(5);
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
  RunCommand(s, ']');
  Start();
  RunCommand(s, ']');
  ASSERT_EQ(s.CurrentIndex, 2);
  // Three locks of PLAYER.DAT, each with one look beside it, and one look
  // for each NPC marriage file, found missing; nothing above the game
  // directory is looked at again.
  EXPECT_EQ(tally.listed, (std::map<std::string, int>{{game.string(), 5}}));
  EXPECT_LE(tally.calls, 30);
}

TEST_F(FileAccess, EachNpcFileAndSpouseRecordIsReadOncePerDrawing) {
  WritePlayers(9);
  root.WriteFile("srv/bbs/lord/marrage.dat", "4\r\n");
  root.WriteFile("srv/bbs/lord/marbard.dat", "7\r\n");
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
  Start();
  DrawEditorScreen(s);
  // PLAYER.DAT: the count, and the records of the two characters' spouses.
  const std::map<std::string, int> once = {{"marbard.dat", 1}, {"marrage.dat", 1}, {"player.dat", 3}};
  EXPECT_EQ(tally.opened, once);
  EXPECT_EQ(s.InSlot(Slot::VioletSpouse).Text(field::Nickname), "Nick4");
  EXPECT_EQ(s.InSlot(Slot::BardSpouse).Text(field::Nickname), "Nick7");
  // The next drawing reads them afresh: a change the game made shows.
  root.WriteFile("srv/bbs/lord/marrage.dat", "2\r\n");
  tally.opened.clear();
  DrawEditorScreen(s);
  EXPECT_EQ(tally.opened, once);
  EXPECT_EQ(s.VioletSpouse, 2);
  EXPECT_EQ(s.InSlot(Slot::VioletSpouse).Text(field::Nickname), "Nick2");
}

TEST_F(FileAccess, ASearchThroughAllRecordsCostsTwoLockedAccessesARecord) {
  constexpr int kRecords = 255;
  WritePlayers(kRecords);
  LoadCurrentPlayer(s);
  DrawEditorScreen(s);
  t.console.Type("NICK254\r");
  t.console.Type("Y");
  Start();
  RunCommand(s, 'Y');
  ASSERT_EQ(s.CurrentIndex, kRecords - 1);
  // Per record: one read and one count, each locked, opened and closed.
  EXPECT_LE(tally.calls, 17 * kRecords);
  EXPECT_EQ(tally.listed.size(), 1U);
}

}  // namespace
}  // namespace korvax
