/*
 * Joins the game directory and file names by plain concatenation, and splits a DOS path after its
 * last separator.
 */
#include "session/game_paths.h"

#include <utility>

namespace korvax {

// directory_ must stay declared before the path members, whose initializers read it through File.
GamePaths::GamePaths(std::string directory)
    : directory_(std::move(directory)),
      player_(File(file_name::Player)),
      violet_(File(kViolet.fileName)),
      bard_(File(kSethAble.fileName)),
      news_(File(file_name::News)) {}

// Adds no separator: C:\GAME would give C:\GAMEPLAYER.DAT.
std::string GamePaths::File(std::string_view name) const {
  if (directory_ == " ") return std::string(name);
  return directory_ + std::string(name);
}

std::string DirectoryOf(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string() : std::string(dosPath.substr(0, sep + 1));
}

std::string FileNameOf(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  return std::string(sep == std::string_view::npos ? dosPath : dosPath.substr(sep + 1));
}

}  // namespace korvax
