#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/run.h"
#include "cli/command_line.h"
#include "session/session.h"
#include "session/text.h"
#include "platform/dos_error.h"
#include "platform/terminal_console.h"

// A report may carry text from a file (a path from Korvax.CFG), so its
// control bytes are shown as escapes.
// The command line decides first: a command runs without the terminal and
// its status is the run's; help, the version and usage errors end here too.
// Otherwise the editor starts. Each handler below runs after the console's
// destructor has given the terminal back and the lock guards have removed
// this run's lock files, so what it prints lands on a sane screen.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvax::CommandLineOutcome outcome = korvax::RunCommandLine(args, std::cout, std::cerr);
  if (outcome.exitStatus) return *outcome.exitStatus;
  try {
    korvax::TerminalConsole console;
    korvax::Session session(console);
    return korvax::RunKorvax(session, outcome.parameter1, outcome.gamePath);
  } catch (const korvax::TerminationRequested& stop) {
    std::cerr << "korvax: stopped by signal " << stop.signal << " (" << strsignal(stop.signal) << ")\n";
    return 128 + stop.signal;
  } catch (const korvax::NoGameDirectory& nothing) {
    std::cerr << "korvax: " << nothing.what() << '\n';
    return korvax::kExitNoConfiguration;
  } catch (const korvax::DosError& error) {
    std::cerr << "korvax: " << korvax::VisibleText(error.what()) << '\n';
    return error.Code();
  } catch (const std::exception& error) {
    std::cerr << "korvax: " << korvax::VisibleText(error.what()) << '\n';
    return 1;
  }
}
