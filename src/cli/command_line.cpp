#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "dosfs/dos_error.h"
#include "playerdb/change_log.h"
#include "playerdb/change_store.h"
#include "playerdb/configuration.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr std::string_view kVersion = "Korvax " KORVAX_VERSION;

constexpr std::string_view kUsage = "Usage: korvax [--dir DIR] [/DEBUG | COMMAND [OPTIONS]]\n";

constexpr std::string_view kHelp =
    "\n"
    "Full-screen editor of the player file of the door game LORD. It works in\n"
    "place on PLAYER.DAT, the NPC marriage files MARRAGE.DAT and MARBARD.DAT,\n"
    "the players' mail files and LOGNOW.TXT, under the game's lock files, so\n"
    "it may run while the game is in use on other nodes.\n"
    "\n"
    "The game directory is the one --dir names, else the one Korvax.CFG in the\n"
    "current directory names, else KORVAX_DIR. Without any of them the editor\n"
    "asks for the directory and writes Korvax.CFG.\n"
    "\n"
    "  /DEBUG      also show internal fields on the Extended Info screen and\n"
    "              status boxes while marriages are changed\n"
    "  --dir DIR   use the game directory DIR for this run, given before or\n"
    "              after the command; Korvax.CFG is neither read nor written\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The terminal must be at least 80 columns by 25 rows.\n"
    "\n"
    "Commands, run without the screen (korvax COMMAND --help tells more):\n";

constexpr std::string_view kStatuses =
    "\n"
    "A command ends with status 0 when done (check: nothing found), 1 for\n"
    "findings, a refusal or a part done (the output says what), 64 and up for\n"
    "trouble: 64 usage, 65 a bad game file, 66 no game directory or PLAYER.DAT,\n"
    "69 a lock held past the wait, 73 and 74 create and I/O errors, 77 no\n"
    "permission, 78 no or bad configuration. See man korvax.\n";

constexpr std::string_view kRecordNumber = "N is a record number, from 0, as `korvax list` shows it.";

// One command of the command line: its summary for the list of commands,
// and what its own --help adds to it; json and quiet say which of those
// options it takes.
struct Command {
  std::string_view name;
  std::string_view summary;
  std::string_view arguments;
  std::string_view details;
  int (*run)(CommandRun&, const CommandArgs&);
  bool json;
  bool quiet = false;
};

constexpr Command kCommands[] = {
    {"check", "report what needs repair, without changing anything", "",
     "Exit status 0 when nothing is found, 1 when something is. With -q only the\n"
     "findings are printed, one a line, and nothing when there are none.",
     RunCheck, true, true},
    {"repair", "repair negative and above-range stats of record N or of all", "[N | --all]",
     "Prints what it changed, nothing when nothing needed repair.", RunRepair, false},
    {"list", "one line per player", "", "", RunList, true},
    {"show", "every field of record N as the screen shows it", "N", "", RunShow, true},
    {"set", "change fields of record N as the screen's editors would", "N FIELD=VALUE...",
     "A value the screen would refuse changes nothing and ends with exit status 1.\n"
     "Field names are the record's (GoldInHand=5000), in any case, each at most\n"
     "once; --fields lists them.",
     RunSet, false},
    {"history", "the change log, newest last", "[--limit K]",
     "The log is Korvax.LOG in the game directory, one line per change with its ID.", RunHistory, true},
    {"undo", "take back change ID, or the newest not undone yet", "[ID]",
     "Field by field: a field changed since is left alone and named, and notices\n"
     "already sent stay. The undo is logged as a change of its own; undoing it\n"
     "puts the change back. Exit status 0 when all was taken back, 1 when\n"
     "something was left alone or the change is unknown or undone already.",
     RunUndo, false},
};

// The summary as a sentence, then the details; commands that take a record
// say what N is.
std::string CommandDescription(const Command& c) {
  std::string text(c.summary);
  if (!text.empty()) text[0] = UpperCaseChar(text[0]);
  text += ".";
  if (!c.details.empty()) text += "\n" + std::string(c.details);
  if (c.arguments.find('N') != std::string_view::npos) text += "\n" + std::string(kRecordNumber);
  return text;
}

std::string CommandList() {
  std::string text;
  for (const Command& c : kCommands) {
    std::string head = "  " + std::string(c.name) + " " + std::string(c.arguments);
    head.resize(std::max<std::size_t>(head.size() + 1, 30), ' ');
    text += head + std::string(c.summary) + "\n";
  }
  return text;
}

std::string CommandUsage(const Command& c) {
  std::string usage = "Usage: korvax [--dir DIR] " + std::string(c.name);
  if (!c.arguments.empty()) usage += " " + std::string(c.arguments);
  return usage + (c.quiet ? " [-q | --json]\n" : c.json ? " [--json]\n" : "\n");
}

std::string CommandHelp(const Command& c, const CLI::App& sub) {
  std::string text = CommandUsage(c) + "\n" + CommandDescription(c) + "\n";
  std::string options;
  auto add = [&options](std::string names, std::string_view description) {
    names = "  " + names;
    names.resize(std::max<std::size_t>(names.size() + 1, 18), ' ');
    options += names + std::string(description) + "\n";
  };
  for (const CLI::Option* o : sub.get_options()) {
    if (o->get_positional()) continue;
    std::string names = o->get_name(false, true);
    if (std::size_t comma = names.find(','); comma != std::string::npos) names.insert(comma + 1, " ");
    add(names + (o->get_name() == "--limit" ? " K" : ""), o->get_description());
  }
  add("--dir DIR", "the game directory, here as before the command");
  add("--help", "show this text");
  return text + "\nOptions:\n" + options;
}

// Every message of the run goes out through here: what it carries may come
// from a file or from the arguments (a path, a name typed), so its control
// bytes are shown as escapes and cannot steer the terminal.
void Say(std::ostream& err, std::string_view message) { err << "korvax: " << VisibleText(message) << '\n'; }

int UsageFailure(std::ostream& err, const std::string& message, const Command* command) {
  Say(err, message);
  err << (command ? CommandUsage(*command) : std::string(kUsage)) << "Run 'korvax "
      << (command ? std::string(command->name) + " " : "") << "--help' for more.\n";
  return kExitUsage;
}

// The command that --help asks about, or none for the program's help; false
// when --help is not given.
bool HelpAsked(const std::vector<std::string>& args, const Command*& about) {
  about = nullptr;
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
    for (const Command& c : kCommands) {
      if (!about && a == c.name) about = &c;
    }
  }
  return false;
}

CommandLineOutcome Exit(int status) { return {status, {}, {}, {}}; }

// The change store could not keep a change, so none was made: this user
// may not write it (77), or it cannot be created (73) or written (74).
int StoreExitStatus(const StoreUnwritable& e) {
  if (e.dosCode == dos::kAccessDenied) return kExitNoPermission;
  return e.dosCode == dos::kWriteError ? kExitIoError : kExitCannotCreate;
}

// The status of the table for what ended the run, told on standard error.
// Called inside the catch of the run's one try; command is the command the
// run had chosen by then, if any, for the usage of a usage error.
int StatusOfFailure(std::ostream& err, const Command* command) {
  try {
    throw;
  } catch (const UsageError& e) {
    return UsageFailure(err, e.what(), command);
  } catch (const CommandFailure& e) {
    Say(err, e.what());
    return kExitFindings;
  } catch (const CommandTrouble& e) {
    Say(err, e.what());
    return e.exitStatus;
  } catch (const LockHeld& e) {
    Say(err, e.what());
    return kExitUnavailable;
  } catch (const StoreUnwritable& e) {
    Say(err, e.what());
    return StoreExitStatus(e);
  } catch (const ChangeInProgress& e) {
    Say(err, e.what());
    return kExitUnavailable;
  } catch (const ChangeRefused& e) {
    Say(err, e.what());
    return kExitFindings;
  } catch (const DosError& e) {
    Say(err, e.what());
    return ExitStatusOf(e);
  } catch (const std::exception& e) {
    Say(err, std::string("internal error: ") + e.what());
    return kExitSoftware;
  }
}

// Output that could not be written (a full disk, a closed pipe) is trouble
// of its own: a script must not take a cut report for a whole one. A status
// of trouble that came first stands.
int CheckOutput(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out) return status;
  const int cause = errno;
  err << "korvax: cannot write standard output" << (cause != 0 ? std::string(": ") + std::strerror(cause) : "")
      << '\n';
  return status >= kExitUsage ? status : kExitIoError;
}

// Whether Korvax.CFG is in the current directory. A look that fails counts
// as yes: the editor then looks again, and reports the failure as its own.
bool ConfigurationHere() {
  try {
    return FileExists(file_name::Config);
  } catch (const DosError&) {
    return true;
  }
}

// The run up to the command's status, everything in it free to throw:
// RunCommandLine's one try turns what is thrown into the status of the
// table. command is set as soon as the command is known, and running once
// it runs.
CommandLineOutcome Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                            std::optional<std::int64_t> now, const CommandLineContext& context,
                            const Command*& command, bool& running) {
  CLI::App app("Korvax", "korvax");
  app.set_help_flag();
  bool version = false;
  std::optional<std::string> dir;
  std::vector<std::string> editorSwitch;
  app.add_flag("--version", version);
  app.add_option("--dir", dir);
  app.add_option("switch", editorSwitch);
  app.require_subcommand(0, 1);

  CommandArgs commandArgs;
  std::vector<std::pair<const Command*, CLI::App*>> commands;
  for (const Command& c : kCommands) {
    CLI::App* sub = app.add_subcommand(std::string(c.name), CommandDescription(c));
    sub->set_help_flag();
    // --dir after the command is the program's option all the same.
    sub->fallthrough();
    CLI::Option* json = nullptr;
    if (c.json) json = sub->add_flag("--json", commandArgs.json, "one JSON object instead of a table");
    if (c.quiet) {
      sub->add_flag("-q,--quiet", commandArgs.quiet, "print only the findings, and nothing when clean")
          ->excludes(json);
    }
    if (c.name == "repair") sub->add_flag("--all", commandArgs.all, "every record");
    if (c.name == "set") {
      sub->add_flag("--fields", commandArgs.fields, "list the fields and what each one takes");
      sub->add_flag("-v,--verbose", commandArgs.verbose, "print each change");
    }
    if (c.name == "history") sub->add_option("--limit", commandArgs.limit, "only the last K changes");
    if (!c.arguments.empty()) sub->add_option("arguments", commandArgs.positional, std::string(c.arguments));
    commands.emplace_back(&c, sub);
  }

  const Command* helpAbout = nullptr;
  if (HelpAsked(args, helpAbout)) {
    for (const auto& [c, sub] : commands) {
      if (c == helpAbout) {
        out << CommandHelp(*c, *sub);
        return Exit(CheckOutput(out, err, kExitDone));
      }
    }
    out << kUsage << kHelp << CommandList() << kStatuses;
    return Exit(CheckOutput(out, err, kExitDone));
  }

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The command parsed so far names the usage an error shows.
  std::optional<std::string> parseError;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    parseError = e.what();
  }
  for (const auto& [c, sub] : commands) {
    if (sub->parsed()) command = c;
  }
  if (parseError) throw UsageError(*parseError);
  if (version) {
    out << kVersion << '\n';
    return Exit(CheckOutput(out, err, kExitDone));
  }
  std::optional<std::string> gamePath;
  if (dir) gamePath = GamePathFromHost(*dir);
  if (!command) {
    if (editorSwitch.size() > 1 || (editorSwitch.size() == 1 && UpperCase(editorSwitch[0]) != "/DEBUG")) {
      throw UsageError("unknown command: " + editorSwitch[0]);
    }
    CommandLineOutcome editor{std::nullopt, editorSwitch.empty() ? std::string() : editorSwitch[0], gamePath,
                              "--dir"};
    if (!gamePath && context.korvaxDir && !ConfigurationHere()) {
      editor.gamePath = GamePathFromEnvironment(*context.korvaxDir);
      editor.gamePathSource = "KORVAX_DIR";
    }
    return editor;
  }
  if (!editorSwitch.empty()) throw UsageError("unexpected " + editorSwitch[0]);
  LockWaitLimit wait(context.lockWaitTicks);
  CommandRun run{out, err, now.value_or(ClockNow()), gamePath, context.korvaxDir};
  running = true;
  return Exit(CheckOutput(out, err, command->run(run, commandArgs)));
}

}  // namespace

// Whatever ends the run, its message is escaped and its status is the
// table's: an exception of no kind the table names is an internal error. A
// signal that ends the run (TerminationRequested, no std::exception) goes
// on to main, which gives it its status.
CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  std::optional<std::int64_t> now, const CommandLineContext& context) {
  const Command* command = nullptr;
  bool running = false;
  try {
    return Dispatch(args, out, err, now, context, command, running);
  } catch (...) {
    const int status = StatusOfFailure(err, command);
    return Exit(running ? CheckOutput(out, err, status) : status);
  }
}

}  // namespace korvax
