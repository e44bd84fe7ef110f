#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace korvax {

// What the command line gave a command.
struct CommandArgs {
  bool json = false;
  bool all = false;
  bool verbose = false;
  bool fields = false;
  std::optional<std::size_t> limit;
  std::vector<std::string> positional;
};

// Where a command writes, when it runs, and the game directory of --dir.
struct CommandRun {
  std::ostream& out;
  std::ostream& err;
  std::int64_t now;
  std::optional<std::string> gamePath;
};

// Each returns the exit status: 0 done (or clean), 1 something found or
// refused. A usage error is thrown as UsageError, a refusal as
// CommandFailure, a file error as DosError.
int RunCheck(CommandRun& run, const CommandArgs& args);
int RunRepair(CommandRun& run, const CommandArgs& args);
int RunList(CommandRun& run, const CommandArgs& args);
int RunShow(CommandRun& run, const CommandArgs& args);
int RunSet(CommandRun& run, const CommandArgs& args);
int RunHistory(CommandRun& run, const CommandArgs& args);
int RunUndo(CommandRun& run, const CommandArgs& args);

// A record number as the command line gives it: decimal digits, from 0.
std::size_t RecordArgument(const std::string& text);

}  // namespace korvax
