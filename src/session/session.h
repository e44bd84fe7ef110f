#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_stamp.h"
#include "session/player_record.h"
#include "session/record_number.h"

namespace korvax {

class ChangeStore;

// The part each spouse slot plays: the marriage code always keeps the same
// kind of party in the same slot.
enum class Slot : std::uint8_t {
  // The current player's player spouse; the new spouse of a marriage; the
  // other party when the current player is divorced from a player.
  Spouse = 1,
  // The second party of a change: the requested player, or the current
  // player's former spouse; the player divorced from a character.
  SecondParty = 2,
  // The requested player, or the requested player's spouse.
  Requested = 3,
  // The requested player's spouse.
  RequestedSpouse = 4,
  // The two parties of a divorce between players.
  DivorceA = 5,
  DivorceB = 6,
  // The players married to Violet and to Seth Able.
  VioletSpouse = 7,
  BardSpouse = 8,
};

// One dialog as the operator saw it: its kind ("message", "yesno",
// "okcancel", "text", "number"), its title and its text (for prompts, the
// prompt line).
struct DialogEvent {
  std::string kind;
  std::string title;
  std::string text;
};

// What one drawing of the main screen has read of the game files, so that
// each NPC marriage file and each spouse record is read once however many
// of its items show them; kept for that drawing only.
struct DrawingReads {
  std::map<std::string, bool> exists;       // by path
  std::map<std::string, std::string> files;  // whole contents, by path
  std::map<std::int32_t, PlayerRecord> records;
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

  RecordNumber CurrentIndex = 0;
  std::uint8_t LoadedRecordCount = 0;

  PlayerRecord CurrentPlayer;
  PlayerRecord OtherPlayer;
  // Slots 1 to 8; index 0 is unused so the numbers read as in the marriage rules.
  std::array<PlayerRecord, 9> SpouseSlot{};
  PlayerRecord& InSlot(Slot slot) { return SpouseSlot[static_cast<std::size_t>(slot)]; }

  // The record of each buffer that is written back as it was last read from
  // or written to disk. The game writes PLAYER.DAT while we edit it; a save
  // writes only the fields the command assigned in the buffer (and any in
  // which it differs from its base), so what the game changed meanwhile in
  // the others stays. (OtherPlayer is only ever read.)
  PlayerRecord CurrentPlayerBase;
  std::array<PlayerRecord, 9> SpouseSlotBase{};
  PlayerRecord& BaseOfSlot(Slot slot) { return SpouseSlotBase[static_cast<std::size_t>(slot)]; }

  // Set by a save of CurrentPlayer that took in what the game had written
  // meanwhile, which the screen does not show yet; the command loop clears it.
  bool SaveBroughtInChanges = false;
  // PLAYER.DAT's stamp when the screen last looked at it; none before then.
  std::optional<FileStamp> SeenPlayerFile;
  // Whether the operator has been told, since paging to the current player,
  // that the player is in the game now.
  bool OnlineAdvisoryShown = false;
  bool SameSexFlag = false;

  // The players married to Violet and to Seth Able.
  NpcSpouse VioletSpouse;
  NpcSpouse BardSpouse;

  // Set while the main screen is drawn.
  std::optional<DrawingReads> Drawing;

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
