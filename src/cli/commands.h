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
  bool quiet = false;
  bool all = false;
  bool verbose = false;
  bool fields = false;
  std::optional<std::string> limit;
  std::vector<std::string> positional;
};

// Where a command writes, when it runs, and where its game directory comes
// from: --dir, else Korvax.CFG in the current directory, else KORVAX_DIR.
struct CommandRun {
  std::ostream& out;
  std::ostream& err;
  std::int64_t now;
  // The game directory --dir gave.
  std::optional<std::string> gamePath;
  // KORVAX_DIR as the environment gave it.
  std::optional<std::string> korvaxDir;
};

// Each returns the exit status: 0 done (or clean), 1 something found or
// refused. A usage error is thrown as UsageError, a refusal as
// CommandFailure, trouble around the command as CommandTrouble, a file
// error as DosError.
int RunCheck(CommandRun& run, const CommandArgs& args);
int RunRepair(CommandRun& run, const CommandArgs& args);
int RunList(CommandRun& run, const CommandArgs& args);
int RunShow(CommandRun& run, const CommandArgs& args);
int RunSet(CommandRun& run, const CommandArgs& args);
int RunHistory(CommandRun& run, const CommandArgs& args);
int RunUndo(CommandRun& run, const CommandArgs& args);

// Numbers as the command line gives them: plain decimal digits, without a
// sign, blanks or leading zeros; anything else is a UsageError. A record
// number counts from 0, a change ID and a count from 1; `what` names the
// argument in the refusal ("record number", "change ID").
std::size_t RecordArgument(const std::string& text);
std::uint32_t PositiveArgument(const std::string& text, const std::string& what);

}  // namespace korvax
