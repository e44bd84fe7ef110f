#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/record_number.h"

namespace korvax {

// The names of the files in the game directory, as the game spells them,
// and of Korvax's own files beside them. A name stands for the file in any
// case: names are matched on the disk without regard to case.
namespace file_name {

// The game's files.
inline constexpr std::string_view Player = "PLAYER.DAT";
inline constexpr std::string_view VioletMarriage = "MARRAGE.DAT";
inline constexpr std::string_view BardMarriage = "MARBARD.DAT";
inline constexpr std::string_view News = "LOGNOW.TXT";
inline constexpr std::string_view Time = "TIME.DAT";

// A file the game keeps for one player: prefix, the player's record number
// in decimal, suffix.
struct Numbered {
  std::string_view prefix;
  std::string_view suffix;
  std::string Of(RecordNumber n) const {
    return std::string(prefix) + std::to_string(n.Value()) + std::string(suffix);
  }
};
// The player's mail, "MAIL3.DAT"; the marriage notices have always spelled
// it in lower case, "mail3.dat", and both find the same file.
inline constexpr Numbered Mail{"MAIL", ".DAT"};
inline constexpr Numbered MarriageMail{"mail", ".dat"};
// The player's pending per-day state, removed by a new day.
inline constexpr Numbered Info{"Info.", ""};
inline constexpr Numbered DayBatch{"DO", ".BAT"};

// Korvax's own: the configuration in the start directory, and the change
// store in the game directory.
inline constexpr std::string_view Config = "Korvax.CFG";
inline constexpr std::string_view Journal = "Korvax.JNL";
inline constexpr std::string_view Log = "Korvax.LOG";
inline constexpr std::string_view UndoDirectory = "Korvax.UND";
// The undo image of change id, in the undo directory: "17.IMG".
inline std::string UndoImage(std::uint32_t id) { return std::to_string(id) + ".IMG"; }

}  // namespace file_name

}  // namespace korvax
