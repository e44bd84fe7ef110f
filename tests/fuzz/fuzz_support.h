#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/headless_console.h"
#include "playerdb/change_store.h"
#include "session/session.h"
#include "support/game_dir.h"

// What the fuzz targets share: one input cut into the files of a game
// directory, the files of a directory to compare before and after a reader,
// and the end of the run when a reader breaks what it promises.
namespace korvax::fuzz {

// One input carries several files, cut at this line. A part that is not
// there (fewer separators) stands for a file that is missing; the last part
// takes what is left, separators included.
inline constexpr std::string_view kPartSeparator = "\n==KVX==\n";
std::vector<std::optional<std::string>> Parts(const std::uint8_t* data, std::size_t size, std::size_t count);
// The input that Parts cuts back into these parts, up to the first missing
// one (the seed generator's side).
std::string JoinParts(const std::vector<std::optional<std::string>>& parts);

// The text of a journal or an undo image with the checksum at the end of
// each whole line made right for the text before it, so that the fuzzer's
// changes reach the reading of the lines behind the checksums.
std::string Resealed(std::string text);

// Prints what broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
inline void Require(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

// Every regular file under the directory, by its path below it, with its
// bytes; with storeFiles false, Korvax's own change store (Korvax.LOG,
// Korvax.JNL, Korvax.UND/, what it set aside) is left out.
using Files = std::map<std::string, std::string>;
Files FilesIn(const std::filesystem::path& dir, bool storeFiles);

// The game directory and the start directory beside it that every run of a
// target uses, emptied at the start of each run. One pair for the process:
// the file layer keeps what it learnt of each directory it met, which a new
// directory for every run would only pile up.
struct FuzzDirectories {
  testing::TempGameDir game;
  testing::TempGameDir start;
};
// The pair, both empty.
FuzzDirectories& FreshDirectories();

// A session of its own for one run on the game directory, as start-up sets
// it up: paths, translation on, the main screen's painter, a change store in
// the game directory, every dialog logged.
struct FuzzSession {
  explicit FuzzSession(const testing::TempGameDir& game);
  HeadlessConsole console;
  ChangeStore store;
  std::vector<DialogEvent> dialogs;
  Session session;
};

// Makes the process's current directory the one given for as long as it
// lives: a reader of Korvax.CFG or a command line reads its start directory.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace korvax::fuzz
