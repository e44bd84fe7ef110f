#include <cstring>
#include <iostream>
#include <string_view>

#include "app/run.h"
#include "session/session.h"
#include "session/text.h"
#include "platform/dos_error.h"
#include "platform/terminal_console.h"

namespace {

constexpr std::string_view kVersion = "Korvax " KORVAX_VERSION;

constexpr std::string_view kUsage =
    "Usage: korvax [/DEBUG]\n"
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
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The terminal must be at least 80 columns by 25 rows.\n";

}  // namespace

// Each handler runs after the console's destructor has given the terminal
// back and the lock guards have removed this run's lock files, so what it
// prints lands on a sane screen. A report may carry text from a file (a path
// from Korvax.CFG), so its control bytes are shown as escapes.
int main(int argc, char** argv) {
  std::string_view parameter1 = argc > 1 ? argv[1] : "";
  if (parameter1 == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (parameter1 == "--version") {
    std::cout << kVersion << '\n';
    return 0;
  }
  try {
    korvax::TerminalConsole console;
    korvax::Session session(console);
    return korvax::RunKorvax(session, parameter1);
  } catch (const korvax::TerminationRequested& stop) {
    std::cerr << "korvax: stopped by signal " << stop.signal << " (" << strsignal(stop.signal) << ")\n";
    return 128 + stop.signal;
  } catch (const korvax::DosError& error) {
    std::cerr << "korvax: " << korvax::VisibleText(error.what()) << '\n';
    return error.Code();
  } catch (const std::exception& error) {
    std::cerr << "korvax: " << korvax::VisibleText(error.what()) << '\n';
    return 1;
  }
}
