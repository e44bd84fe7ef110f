#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.h"

namespace korvax {

// The command line: `korvax [--dir DIR] [COMMAND] [OPTIONS]`, --dir before
// or after the command. Without a command the editor starts (with /DEBUG as
// its switch); with one, the command runs here, without a terminal, and its
// exit status (exit_status.h) is the run's.

// How long a command waits for a file whose lock another program keeps
// taking anew before it gives up with kExitUnavailable: 30 seconds. A lock
// that stands unchanged goes stale long before.
inline constexpr std::uint32_t kCommandLockWaitTicks = 546;

// What the run takes from outside its arguments.
struct CommandLineContext {
  // KORVAX_DIR: the game directory when neither --dir nor a Korvax.CFG in
  // the current directory names one.
  std::optional<std::string> korvaxDir;
  std::uint32_t lockWaitTicks = kCommandLockWaitTicks;
};

struct CommandLineOutcome {
  // Set when the run is over: a command ran, or help, the version or a
  // usage error was printed.
  std::optional<int> exitStatus;
  // Otherwise the editor starts with this first parameter ("/DEBUG" or "")
  // and, from --dir or KORVAX_DIR, this game directory instead of
  // Korvax.CFG's; gamePathSource names which.
  std::string parameter1;
  std::optional<std::string> gamePath;
  std::string gamePathSource;
};

// args are the parameters after the program name. now is the time in
// seconds since 1970 (the clock's when not given).
CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  std::optional<std::int64_t> now = std::nullopt,
                                  const CommandLineContext& context = {});

}  // namespace korvax
