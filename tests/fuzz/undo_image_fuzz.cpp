// An undo image Korvax.UND/<ID>.IMG of any content, beside game files of any
// content, read as `korvax undo ID` reads it before it takes anything back:
// one that holds change ID whole, with entries Korvax may apply to the game
// files as they are, is handed over and stays where it is; any other is set
// aside whole, with the reason, and nothing is handed over. No game file
// changes.
//
// Input: a control part (its first byte picks ID 1 to 32; its second byte
// odd: the image's checksums made right first), the image,
// PLAYER.DAT, MARRAGE.DAT; a part not there is a file not there.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "playerdb/change_journal.h"
#include "playerdb/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  using fuzz::Require;
  constexpr std::int64_t kNow = 1'000'000'000;
  const auto parts = fuzz::Parts(data, size, 4);
  const std::string control = parts[0].value_or("");
  const std::uint32_t id = 1 + (control.empty() ? 0 : static_cast<std::uint8_t>(control[0]) % 32);
  if (!parts[1]) return 0;
  const std::string image = control.size() > 1 && (control[1] & 1) != 0 ? fuzz::Resealed(*parts[1]) : *parts[1];

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  const std::string name = "Korvax.UND/" + std::to_string(id) + ".IMG";
  std::filesystem::create_directory(dir.File("Korvax.UND"));
  dir.WriteFile(name, image);
  if (parts[2]) dir.WriteFile("PLAYER.DAT", *parts[2]);
  if (parts[3]) dir.WriteFile("MARRAGE.DAT", *parts[3]);
  fuzz::FuzzSession t(dir);
  const fuzz::Files gameFiles = fuzz::FilesIn(dir.Path(), false);

  const StoredImage stored = ReadUndoImage(t.store, id, kNow);
  Require(fuzz::FilesIn(dir.Path(), false) == gameFiles, "reading an undo image changed a game file");
  const fuzz::Files store = fuzz::FilesIn(dir.Path(), true);
  if (stored.change) {
    Require(stored.problem.empty(), "an image handed over with a problem");
    Require(stored.change->id == std::to_string(id), "the image of another change was handed over");
    for (const JournalEntry& e : stored.change->entries) {
      Require(!EntryProblem(e), "an image entry Korvax may not apply was handed over");
    }
    Require(!ApplyProblem(t.store, *stored.change), "an image that does not fit the game files was handed over");
    Require(store.count(name) && store.at(name) == image, "an image handed over did not stay as it was");
    return 0;
  }
  Require(!stored.problem.empty(), "an image was refused without a reason");
  Require(!store.count(name), "a refused image was left in its place");
  bool setAside = false;
  for (const auto& [file, content] : store) {
    setAside = setAside || (file.starts_with(name + ".damaged-") && content == image);
  }
  Require(setAside, "a refused image was not set aside whole");
  return 0;
}
