#pragma once

#include <string>
#include <string_view>

#include "session/characters.h"

namespace korvax {

// The game directory as the program names its files (DOS paths: in the
// configuration's case, normally ending in "\" or "/"; "" is the current
// directory, and so is a directory of exactly one blank), and the paths of
// the game's files in it. Built once, when the run knows its game
// directory; every access takes its path from here.
class GamePaths {
 public:
  GamePaths() : GamePaths(std::string()) {}
  explicit GamePaths(std::string directory);

  const std::string& Directory() const { return directory_; }
  // Any file of the game directory by its plain name.
  std::string File(std::string_view name) const;

  const std::string& Player() const { return player_; }
  const std::string& News() const { return news_; }
  // The file of Violet's or Seth Able's marriage.
  const std::string& Of(const Character& c) const { return c.kind == NpcKind::Violet ? violet_ : bard_; }

 private:
  std::string directory_;
  std::string player_;
  std::string violet_;
  std::string bard_;
  std::string news_;
};

// The directory part of a DOS path, separator included ("" for none), and
// the rest.
std::string DirectoryOf(std::string_view dosPath);
std::string FileNameOf(std::string_view dosPath);

}  // namespace korvax
