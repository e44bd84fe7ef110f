#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/file_names.h"
#include "session/player_record.h"
#include "session/record_number.h"

namespace korvax {

// The part each spouse slot of the marriage code plays: it always keeps the
// same kind of party in the same slot.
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

// The game's two characters a player may marry: Violet, the spouse of a
// male player, and Seth Able, of a female one. A marriage to one is kept
// only in the character's file, whose first word names the married player.
enum class NpcKind : std::uint8_t { None = 0, Violet = 1, SethAble = 2 };

struct Character {
  NpcKind kind;
  std::string_view name;
  std::string_view fileName;
  // The spouse slot that the check of the character's file fills.
  Slot slot;
  // The players the character marries: their SexOfPlayer, and its word.
  std::int32_t spouseSex;
  std::string_view spouseSexWord;
  // The Married To item of the character's spouse, coded.
  std::string_view marriedToText;
};

inline constexpr Character kViolet{NpcKind::Violet,    "Violet",           file_name::VioletMarriage,
                                   Slot::VioletSpouse, kMale,              "male",
                                   "`0Violet!   "};
inline constexpr Character kSethAble{NpcKind::SethAble, "Seth Able",        file_name::BardMarriage,
                                     Slot::BardSpouse,  kFemale,            "female",
                                     "`$Seth Able!"};

// The character of that kind; nullptr for none.
const Character* CharacterOf(NpcKind kind);
// The character whose file has that name, in any case; nullptr for any other.
const Character* CharacterOfFile(std::string_view fileName);
// Whether the name is exactly a character's: such a party of a divorce
// stands for the character, even when a player is named so.
bool IsCharacterName(std::string_view name);
// Violet for Seth Able, Seth Able for Violet.
const Character& OtherThan(const Character& c);

// The first word of a character's file: what it says, and its number when
// it is one, kept in 8 bits as the game does (-1 reads as 255). Leading
// blanks, tabs and line ends are skipped; the word ends at the next blank,
// control character or Ctrl-Z. No word at all reads as 0, as the game's own
// reader has it.
struct NpcFileWord {
  std::string text;
  std::optional<RecordNumber> value;
};
NpcFileWord ParseNpcFileWord(const std::string& head);

}  // namespace korvax
