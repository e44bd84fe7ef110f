#pragma once

#include <string>
#include <string_view>

namespace korvax {

// Korvax.CFG, in the directory the program is started from, holds the game
// directory on its first line.
inline constexpr std::string_view kConfigFile = "Korvax.CFG";

// The game directory Korvax.CFG names: the first 80 characters of its first
// line, upper-cased. The file must exist; it is read under its lock.
std::string ReadConfiguredGamePath();

}  // namespace korvax
