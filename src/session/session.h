#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "session/player_record.h"

namespace korvax {

// One dialog as the operator saw it: its kind ("message", "yesno",
// "okcancel", "text", "number"), its title and its text (for prompts, the
// prompt line).
struct DialogEvent {
  std::string kind;
  std::string title;
  std::string text;
};

// The state of one run: the console it draws on, the paths of the game
// files, and the record buffers. One session is built by main() for the
// terminal; every test builds its own on a headless console.
struct Session {
  explicit Session(Console& c) : console(c) {}

  Console& console;
  VirtualScreen& Screen() { return console.Screen(); }

  // Set once at start-up.
  bool DebugMode = false;
  // Back-quote game codes are translated once start-up has set this.
  bool TranslationOn = false;

  // The game directory as DOS paths: upper-cased, normally ending in "\".
  std::string GamePath;
  std::string PlayerPath;
  std::string VioletPath;
  std::string BardPath;
  std::string NewsPath;

  // Record numbers are 8 bits wide throughout.
  std::uint8_t CurrentIndex = 0;
  std::uint8_t LoadedRecordCount = 0;

  PlayerRecord CurrentPlayer;
  PlayerRecord OtherPlayer;
  // Slots 1 to 8; index 0 is unused so the numbers read as in the marriage rules.
  std::array<PlayerRecord, 9> SpouseSlot{};
  bool SameSexFlag = false;

  // Record numbers of the players married to Violet and to Seth Able.
  std::int16_t VioletSpouse = -1;
  std::int16_t BardSpouse = -1;

  // The label of main-screen item H, kept between drawings.
  std::string SeenVioletOrBardLabel;

  // When set, every dialog shown is appended here; tests read it back.
  std::vector<DialogEvent>* DialogLog = nullptr;

  // Draws the main screen whole. The drawing belongs to the editor, which
  // installs it here; the commands below the editor that must show the
  // screen afresh between two of their dialogs call it through
  // RedrawMainScreen. Unset, nothing is drawn.
  void (*MainScreenPainter)(Session&) = nullptr;
};

}  // namespace korvax
