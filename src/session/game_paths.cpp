#include "session/game_paths.h"

#include <utility>

namespace korvax {

GamePaths::GamePaths(std::string directory)
    : directory_(std::move(directory)),
      player_(File(file_name::Player)),
      violet_(File(kViolet.fileName)),
      bard_(File(kSethAble.fileName)),
      news_(File(file_name::News)) {}

std::string GamePaths::File(std::string_view name) const {
  if (directory_ == " ") return std::string(name);
  return directory_ + std::string(name);
}

}  // namespace korvax
