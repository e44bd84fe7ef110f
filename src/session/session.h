#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/game_paths.h"
#include "session/player_record.h"
#include "session/record_number.h"
#include "terminal/console.h"

namespace korvax {

class ChangeStore;
struct EditorState;
struct PlayerFileState;

// One dialog as the operator saw it: its kind ("message", "yesno",
// "okcancel", "text", "number"), its title and its text (for prompts, the
// prompt line).
struct DialogEvent {
  std::string kind;
  std::string title;
  std::string text;
};

// The state of one run: the console it draws on, its options, the game
// directory, the current record and the change store. One session is built
// by main() for the terminal; every test builds its own on a headless
// console. What a subsystem keeps for the run is its own: the marriage
// code's is owned by whoever runs it (marriage/marriage_state.h), and the
// player file's door and the editor each keep theirs in a state of their
// own that the session only carries.
struct Session {
  explicit Session(Console& c) : console(c) {}

  Console& console;
  VirtualScreen& Screen() { return console.Screen(); }
  const VirtualScreen& Screen() const { return console.Screen(); }

  // The options, set once at start-up.
  bool DebugMode = false;
  // Back-quote game codes are translated once start-up has set this.
  bool TranslationOn = false;

  // The game directory and its files, set once at start-up.
  GamePaths Paths;

  // The current record: its number, the player as the commands change it,
  // and PLAYER.DAT's record count, in 8 bits, as its last load found it.
  RecordNumber CurrentIndex;
  PlayerRecord CurrentPlayer;
  std::uint8_t LoadedRecordCount = 0;

  // The game's change store (playerdb/change_store.h), owned by whoever
  // runs the session: the start-up sequence, a command of the command line,
  // a test. Every change of the game files is made through it.
  ChangeStore* Store = nullptr;

  // When set, every dialog shown is appended here; tests read it back.
  std::vector<DialogEvent>* DialogLog = nullptr;

  // Draws the main screen whole. The drawing belongs to the editor, which
  // installs it here; the commands below the editor that must show the
  // screen afresh between two of their dialogs call it through
  // RedrawMainScreen. Unset, nothing is drawn.
  void (*MainScreenPainter)(Session&) = nullptr;

  // Carried for the player file's door (playerdb/record_access.cpp) and for
  // the editor (editor/editor_state.h), which make them when first needed.
  std::shared_ptr<PlayerFileState> PlayerFileKept;
  std::shared_ptr<EditorState> EditorKept;
};

}  // namespace korvax
