/*
 * Gives tests a throwaway directory on the real file system, player files written and read as raw
 * records back to back, and a session wired to that directory. A test makes the TempGameDir first
 * and builds the TestSession on it, so that the files outlast the store and session using them.
 * The two failure helpers replace calls in Host(), and the replacement stays in force until
 * ScopedHostCalls undoes it.
 */
#include "support/game_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "dosfs/host_calls.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"

namespace korvax::testing {

TempGameDir::TempGameDir() {
  // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer, and
  // path_ can be set only after it succeeds.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvax-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempGameDir::~TempGameDir() {
  // With an error code, remove_all reports a failure instead of throwing, and an exception leaving
  // a destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempGameDir::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempGameDir::ReadFile(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempGameDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

void TempGameDir::WritePlayers(const std::vector<PlayerRecord>& records) const {
  std::string bytes;
  for (const auto& r : records) bytes.append(r.Raw().begin(), r.Raw().end());
  WriteFile("PLAYER.DAT", bytes);
}

std::vector<PlayerRecord> TempGameDir::ReadPlayers() const {
  std::string bytes = ReadFile("PLAYER.DAT");
  std::vector<PlayerRecord> records;
  // Takes whole records only: leftover bytes after the last full one are dropped, and a missing or
  // empty file gives an empty vector.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    PlayerRecord::Bytes raw;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kPlayerRecordSize, raw.begin());
    records.emplace_back(raw);
  }
  return records;
}

// at() throws std::out_of_range past the last record; a negative n becomes a huge index and throws
// too.
PlayerRecord TempGameDir::ReadPlayer(int n) const { return ReadPlayers().at(static_cast<std::size_t>(n)); }

std::vector<std::string> TempGameDir::Entries(const std::string& subdirectory) const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_ / subdirectory)) {
    names.push_back(e.path().filename().string());
  }
  // directory_iterator gives the entries in no particular order, so comparing whole lists needs
  // the sort.
  std::sort(names.begin(), names.end());
  return names;
}

PlayerRecord MakePlayer(const std::string& nickname, const std::string& realName, int sex) {
  PlayerRecord r;
  r.SetText(field::Nickname, nickname);
  r.SetText(field::RealName, realName);
  r.Set(field::HitPoints, 100);
  r.Set(field::HitMax, 100);
  r.Set(field::WeaponNum, 3);
  r.SetText(field::WeaponName, "Short Sword");
  r.Set(field::ForestFights, 20);
  r.Set(field::PlayerFights, 3);
  r.Set(field::GoldInHand, 1500);
  r.Set(field::GoldInBank, 20000);
  r.Set(field::Defense, 15);
  r.Set(field::Strength, 30);
  r.Set(field::Charm, 10);
  r.Set(field::Level, 4);
  r.SetText(field::ArmourName, "Leather Vest");
  r.Set(field::ArmourNum, 3);
  r.Set(field::Gems, 5);
  r.Set(field::Experience, 4000);
  r.Set(field::SexOfPlayer, sex);
  r.Set(field::SkillClass, 1);
  r.Set(field::WarriorSkills, 8);
  r.Set(field::WarriorUses, 3);
  r.Set(field::MarriedTo, -1);
  return r;
}

void RefuseAccessTo(const std::string& suffix) {
  // The lambda captures nothing and reads the suffix from this static. A second call overwrites
  // it, so only the latest suffix is refused.
  static std::string refused;
  refused = suffix;
  Host().access = [](const char* path, int mode) {
    if (std::string_view(path).ends_with(refused)) {
      errno = EACCES;
      return -1;
    }
    return ::access(path, mode);
  };
}

void FailOpens(const std::string& suffix, int err, bool creating) {
  struct OpenRefusal {
    std::string suffix;
    int err = 0;
    bool creating = false;
  };
  static OpenRefusal refused;
  refused = {suffix, err, creating};
  Host().open = [](const char* path, int flags, mode_t mode) {
    // With creating set, opening a matching file without O_CREAT still reaches the real call.
    if (std::string_view(path).ends_with(refused.suffix) && (!refused.creating || (flags & O_CREAT) != 0)) {
      errno = refused.err;
      return -1;
    }
    return ::open(path, flags, mode);
  };
}

// console is declared before session and so is built when session takes it. The session is also
// given the addresses of dialogs and store, which ties it to this object's lifetime.
TestSession::TestSession(const TempGameDir& dir) : store(dir.GamePath()), session(console) {
  session.TranslationOn = true;
  session.DialogLog = &dialogs;
  UseGameDirectory(session, dir.GamePath());
  session.MainScreenPainter = DrawEditorScreen;
  session.Store = &store;
}

bool IsStoreFile(const std::string& name) { return name.starts_with("Korvax."); }

std::vector<std::string> GameEntries(const TempGameDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.Entries()) {
    if (!IsStoreFile(name)) names.push_back(name);
  }
  return names;
}

}  // namespace korvax::testing
