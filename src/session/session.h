#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_stamp.h"
#include "session/characters.h"
#include "session/game_paths.h"
#include "session/player_record.h"
#include "session/record_number.h"

namespace korvax {

class ChangeStore;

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

  // The game directory and its files, set once at start-up.
  GamePaths Paths;

  RecordNumber CurrentIndex = 0;
  std::uint8_t LoadedRecordCount = 0;

  PlayerRecord CurrentPlayer;
  PlayerRecord OtherPlayer;

  // The record of CurrentPlayer as it was last read from or written to
  // disk. The game writes PLAYER.DAT while we edit it; a save writes only
  // the fields the command assigned in the buffer (and any in which it
  // differs from its base), so what the game changed meanwhile in the others
  // stays.
  PlayerRecord CurrentPlayerBase;

  // Set by a save of CurrentPlayer that took in what the game had written
  // meanwhile, which the screen does not show yet; the command loop clears it.
  bool SaveBroughtInChanges = false;
  // PLAYER.DAT's stamp when the screen last looked at it; none before then.
  std::optional<FileStamp> SeenPlayerFile;
  // Whether the operator has been told, since paging to the current player,
  // that the player is in the game now.
  bool OnlineAdvisoryShown = false;

  // The label of main-screen item H, kept between drawings.
  std::string SeenVioletOrBardLabel;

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
};

}  // namespace korvax
