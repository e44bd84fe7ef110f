#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <ostream>

#include "cli/answering_console.h"
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "platform/dos_error.h"
#include "playerdb/change_store.h"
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
    "The game directory is read from Korvax.CFG in the current directory; when\n"
    "that file is missing, Korvax asks for the directory and writes it.\n"
    "\n"
    "  /DEBUG      also show internal fields on the Extended Info screen and\n"
    "              status boxes while marriages are changed\n"
    "  --dir DIR   use the game directory DIR for this run; Korvax.CFG is\n"
    "              neither read nor written\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The terminal must be at least 80 columns by 25 rows.\n"
    "\n"
    "Commands, run without the screen (korvax COMMAND --help tells more):\n";

constexpr std::string_view kRecordNumber = "N is a record number, from 0, as `korvax list` shows it.";

// One command of the command line: its summary for the list of commands,
// and what its own --help adds to it.
struct Command {
  std::string_view name;
  std::string_view summary;
  std::string_view arguments;
  std::string_view details;
  int (*run)(CommandRun&, const CommandArgs&);
  bool json;
};

constexpr Command kCommands[] = {
    {"check", "report what needs repair, without changing anything", "",
     "Exit status 0 when nothing is found, 1 when something is.", RunCheck, true},
    {"repair", "repair negative and above-range stats of record N or of all", "[N | --all]",
     "Prints what it changed, nothing when nothing needed repair.", RunRepair, false},
    {"list", "one line per player", "", "", RunList, true},
    {"show", "every field of record N as the screen shows it", "N", "", RunShow, true},
    {"set", "change fields of record N as the screen's editors would", "N FIELD=VALUE...",
     "A value the screen would refuse changes nothing and ends with exit status 1.\n"
     "Field names are the record's (GoldInHand=5000), in any case; --fields lists them.",
     RunSet, false},
    {"history", "the change log, newest last", "[--limit K]",
     "The log is Korvax.LOG of the start directory, one line per change with its ID.", RunHistory, false},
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

std::int64_t Now(std::optional<std::int64_t> now) {
  if (now) return *now;
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string CommandUsage(const Command& c) {
  std::string usage = "Usage: korvax [--dir DIR] " + std::string(c.name);
  if (!c.arguments.empty()) usage += " " + std::string(c.arguments);
  return usage + (c.json ? " [--json]\n" : "\n");
}

std::string CommandHelp(const Command& c, const CLI::App& sub) {
  std::string text = CommandUsage(c) + "\n" + CommandDescription(c) + "\n";
  std::string options;
  for (const CLI::Option* o : sub.get_options()) {
    if (o->get_positional()) continue;
    std::string names = "  " + o->get_name();
    names.resize(std::max<std::size_t>(names.size() + 1, 16), ' ');
    options += names + o->get_description() + "\n";
  }
  options += "  --help        show this text\n";
  return text + "\nOptions:\n" + options;
}

int UsageFailure(std::ostream& err, const std::string& message, const Command* command) {
  err << "korvax: " << message << '\n' << (command ? CommandUsage(*command) : std::string(kUsage))
      << "Run 'korvax " << (command ? std::string(command->name) + " " : "") << "--help' for more.\n";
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

CommandLineOutcome Exit(int status) { return {status, {}, {}}; }

}  // namespace

CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  std::optional<std::int64_t> now) {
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
    if (c.json) sub->add_flag("--json", commandArgs.json, "one JSON document instead of a table");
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
        return Exit(0);
      }
    }
    out << kUsage << kHelp << CommandList();
    return Exit(0);
  }

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  const std::pair<const Command*, CLI::App*>* chosen = nullptr;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const Command* failing = nullptr;
    for (const auto& [c, sub] : commands) {
      if (sub->parsed()) failing = c;
    }
    return Exit(UsageFailure(err, e.what(), failing));
  }
  for (const auto& entry : commands) {
    if (entry.second->parsed()) chosen = &entry;
  }
  if (version) {
    out << kVersion << '\n';
    return Exit(0);
  }
  try {
    std::optional<std::string> gamePath;
    if (dir) gamePath = GamePathFromHost(*dir);
    if (!chosen) {
      if (editorSwitch.size() > 1 || (editorSwitch.size() == 1 && UpperCase(editorSwitch[0]) != "/DEBUG")) {
        return Exit(UsageFailure(err, "unknown command: " + editorSwitch[0], nullptr));
      }
      return {std::nullopt, editorSwitch.empty() ? std::string() : editorSwitch[0], gamePath};
    }
    if (!editorSwitch.empty()) return Exit(UsageFailure(err, "unexpected " + editorSwitch[0], nullptr));
    CommandRun run{out, err, Now(now), gamePath};
    return Exit(chosen->first->run(run, commandArgs));
  } catch (const UsageError& e) {
    return Exit(UsageFailure(err, e.what(), chosen ? chosen->first : nullptr));
  } catch (const CommandFailure& e) {
    err << "korvax: " << e.what() << '\n';
    return Exit(1);
  } catch (const StoreUnwritable& e) {
    // Refused before anything was written; its DOS number tells why.
    err << "korvax: " << e.what() << '\n';
    return Exit(1);
  } catch (const ChangeRefused& e) {
    err << "korvax: " << e.what() << '\n';
    return Exit(1);
  } catch (const DosError& e) {
    err << "korvax: " << e.what() << '\n';
    return Exit(e.Code());
  } catch (const NoOperator& e) {
    err << "korvax: " << e.what() << '\n';
    return Exit(kExitSoftware);
  }
}

}  // namespace korvax
