#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "dosfs/dos_error.h"
#include "session/session.h"
#include "session/text.h"
#include "terminal/terminal_console.h"

// A report may carry text from a file (a path from Korvax.CFG), so its
// control bytes are shown as escapes.
// The command line decides first: a command runs without the terminal and
// its status is the run's; help, the version and usage errors end here too.
// Otherwise the editor starts. Each handler below runs after the console's
// destructor has given the terminal back and the lock guards have removed
// this run's lock files, so what it prints lands on a sane screen; the
// command line maps its own failures, so only what escapes it (memory
// running out before it could) reaches them from there.
int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    korvax::CommandLineContext context;
    if (const char* dir = std::getenv("KORVAX_DIR"); dir != nullptr && *dir != '\0') context.korvaxDir = dir;
    const korvax::CommandLineOutcome outcome =
        korvax::RunCommandLine(args, std::cout, std::cerr, std::nullopt, context);
    if (outcome.exitStatus) return *outcome.exitStatus;
    std::optional<korvax::TerminalConsole> console;
    try {
      console.emplace();
    } catch (const std::runtime_error& error) {
      // Started from a script or with a terminal type it cannot use: the
      // editor is not available here, the commands are.
      std::cerr << "korvax: " << korvax::VisibleText(error.what())
                << "; the editor needs one (korvax --help lists the commands that run without it)\n";
      return korvax::kExitUnavailable;
    }
    korvax::Session session(*console);
    return korvax::RunKorvax(session, outcome.parameter1, outcome.gamePath, outcome.gamePathSource);
  } catch (const korvax::TerminationRequested& stop) {
    std::cerr << "korvax: stopped by signal " << stop.signal << " (" << strsignal(stop.signal) << ")\n";
    return 128 + stop.signal;
  } catch (const korvax::NoGameDirectory& nothing) {
    std::cerr << "korvax: " << korvax::VisibleText(nothing.what()) << '\n';
    return korvax::kExitConfiguration;
  } catch (const korvax::DosError& error) {
    std::cerr << "korvax: " << korvax::VisibleText(error.what()) << '\n';
    return error.Code();
  } catch (const std::exception& error) {
    std::cerr << "korvax: internal error: " << korvax::VisibleText(error.what()) << '\n';
    return korvax::kExitSoftware;
  }
}
