#pragma once

#include <string>
#include <string_view>

namespace korvax {

// Korvax.CFG, in the directory the program is started from, holds the game
// directory on its first line.
inline constexpr std::string_view kConfigFile = "Korvax.CFG";

// The line of Korvax.CFG that counts: the first 80 characters of its first
// line, as written. The file must exist; it is read under its lock.
std::string ReadConfiguredLine();
// The game directory such a line names: upper-cased in DOS fashion, unless
// it is the host's own spelling of an existing directory, used as it stands.
std::string GamePathOfLine(std::string_view line);
// The game directory Korvax.CFG names.
std::string ReadConfiguredGamePath();

}  // namespace korvax
