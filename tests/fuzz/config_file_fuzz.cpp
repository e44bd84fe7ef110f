// Korvax.CFG of any content in the start directory, read as start-up reads
// it: the first 80 characters of the first line, the game directory they
// name (upper-cased in DOS fashion unless they spell an existing directory
// of the host's exactly), and the look for PLAYER.DAT there that follows.
// The file stays as it was, and its lock is gone.
#include <cstdint>
#include <string>

#include "app/run.h"
#include "fuzz/fuzz_support.h"
#include "dosfs/dos_error.h"
#include "playerdb/game_files.h"
#include "session/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  using fuzz::Require;
  const std::string content(reinterpret_cast<const char*>(data), size);

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  // Beside Korvax.CFG, directories a line may name in any case or spelling.
  std::filesystem::create_directories(dirs.start.File("lord"));
  std::filesystem::create_directories(dirs.start.File("Sp\xC3\xA4t"));
  dirs.start.WriteFile("lord/player.dat", "");
  dirs.start.WriteFile(std::string(file_name::Config), content);
  const fuzz::InDirectory start(dirs.start.Path());
  fuzz::FuzzSession t(dirs.game);
  Session& s = t.session;
  const fuzz::Files before = fuzz::FilesIn(dirs.start.Path(), true);

  const std::string line = LoadConfiguration(s);
  Require(line.size() <= 80, "the configured line is longer than 80 characters");
  Require(line.find_first_of("\r\n\x1A") == std::string::npos, "the configured line runs past its line end");
  Require(content.starts_with(line), "the configured line is not the start of Korvax.CFG");
  Require(s.Paths.Directory() == UpperCase(line) || (s.Paths.Directory() == line && IsHostSpelledDirectory(line)),
          "the game directory is neither the line upper-cased nor a directory it spells");

  try {
    FileExists(s.Paths.Player());
  } catch (const DosError&) {
    // A path the host cannot look at (too long, a loop of links) is a DOS
    // error with its message, as at start-up.
  }
  Require(fuzz::FilesIn(dirs.start.Path(), true) == before, "reading Korvax.CFG changed the start directory");
  return 0;
}
