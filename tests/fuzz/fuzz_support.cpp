/*
 * Cuts fuzz inputs into file contents, prepares directories and a session for each run, and reads
 * directories back for comparison. A target empties the shared pair with FreshDirectories, writes
 * its files and then builds a FuzzSession on the game directory; a broken promise ends in Fail.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "editor/main_screen.h"
#include "playerdb/journal_format.h"
#include "playerdb/record_access.h"

namespace korvax::fuzz {

// With count 3, an input holding one separator gives two parts and leaves the third without a
// value; an empty input still gives an empty first part.
std::vector<std::optional<std::string>> Parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::optional<std::string>> parts(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t cut = i + 1 < count ? rest.find(kPartSeparator) : std::string_view::npos;
    parts[i] = std::string(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + kPartSeparator.size());
  }
  return parts;
}

std::string JoinParts(const std::vector<std::optional<std::string>>& parts) {
  std::string input;
  for (std::size_t i = 0; i < parts.size() && parts[i]; ++i) {
    if (i > 0) input += kPartSeparator;
    input += *parts[i];
  }
  return input;
}

std::string Resealed(std::string text) {
  constexpr std::size_t kCrcField = 9;  // " " and 8 hex digits
  std::size_t lineStart = 0;
  for (std::size_t end; (end = text.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
    if (end - lineStart < kCrcField || text[end - kCrcField] != ' ') continue;
    // The checksum covers the text from its very start through the blank, earlier checksums
    // included, so lines have to be resealed from the top down. Eight characters replace eight,
    // which keeps end on the newline.
    text.replace(end - 8, 8, CrcText(Checksum(std::string_view(text).substr(0, end - kCrcField + 1))));
  }
  return text;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "korvax fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

Files FilesIn(const std::filesystem::path& dir, bool storeFiles) {
  Files files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir); it != std::filesystem::end(it); ++it) {
    const std::string name = std::filesystem::relative(it->path(), dir).string();
    if (!storeFiles && testing::IsStoreFile(name)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

FuzzDirectories& FreshDirectories() {
  static FuzzDirectories directories;
  for (const testing::TempGameDir* dir : {&directories.game, &directories.start}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir->Path())) std::filesystem::remove_all(entry.path());
  }
  return directories;
}

FuzzSession::FuzzSession(const testing::TempGameDir& game) : store(game.GamePath()), session(console) {
  session.TranslationOn = true;
  // The session keeps the addresses of dialogs and store, which lie beside it in the same object,
  // so a FuzzSession must stay where it was built.
  session.DialogLog = &dialogs;
  UseGameDirectory(session, game.GamePath());
  session.MainScreenPainter = DrawEditorScreen;
  session.Store = &store;
}

InDirectory::InDirectory(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
  // An exception leaving a destructor ends the program, so a failure to go back is swallowed.
  std::error_code ignored;
  std::filesystem::current_path(saved_, ignored);
}

}  // namespace korvax::fuzz
