#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace korvax {

// The command line: `korvax [--dir DIR] [COMMAND] [OPTIONS]`. Without a
// command the editor starts (with /DEBUG as its switch); with one, the
// command runs here, without a terminal, and its exit status is the run's.

inline constexpr int kExitUsage = 64;
inline constexpr int kExitSoftware = 70;

struct CommandLineOutcome {
  // Set when the run is over: a command ran, or help, the version or a
  // usage error was printed.
  std::optional<int> exitStatus;
  // Otherwise the editor starts with this first parameter ("/DEBUG" or "")
  // and, from --dir, this game directory instead of Korvax.CFG's.
  std::string parameter1;
  std::optional<std::string> gamePath;
};

// args are the parameters after the program name. now is the time in
// seconds since 1970 (the clock's when not given).
CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  std::optional<std::int64_t> now = std::nullopt);

}  // namespace korvax
