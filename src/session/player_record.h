#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvax {

// One 236-byte record of PLAYER.DAT. The record keeps all its bytes as read,
// and each field is read and written in place at its offset, so the bytes
// the program does not interpret, and those behind a text's length, go back
// to the file exactly as they came.
//
// A record also knows which fields a command assigned since it was read:
// the operator who types 20 into a prompt whose default is 20 means 20, even
// when the game has written 999 there meanwhile, so a save lays every
// assigned field onto the record on disk, whether or not its value differs
// from the one read.
inline constexpr std::size_t kPlayerRecordSize = 236;

// A little-endian integer field: 1, 2 or 4 bytes, signed or not.
struct NumberField {
  std::uint8_t offset;
  std::uint8_t size;
  bool isSigned;
};

// A length-prefixed text: one length byte, then maxLength character bytes.
struct TextField {
  std::uint8_t offset;
  std::uint8_t maxLength;
};

namespace field {
inline constexpr TextField Nickname{0, 20};
inline constexpr TextField RealName{21, 50};
inline constexpr NumberField HitPoints{72, 2, true};
inline constexpr NumberField BadStatValue{74, 2, true};
inline constexpr NumberField DaysGone{76, 2, true};
inline constexpr NumberField HitMax{78, 2, true};
inline constexpr NumberField WeaponNum{80, 2, true};
inline constexpr TextField WeaponName{82, 20};
inline constexpr NumberField SeenMaster{103, 2, true};
inline constexpr NumberField ForestFights{105, 2, true};
inline constexpr NumberField PlayerFights{107, 2, true};
inline constexpr NumberField GoldInHand{109, 4, true};
inline constexpr NumberField GoldInBank{113, 4, true};
inline constexpr NumberField Defense{117, 2, true};
inline constexpr NumberField Strength{119, 2, true};
inline constexpr NumberField Charm{121, 2, true};
inline constexpr NumberField SeenDragon{123, 2, true};
inline constexpr NumberField SeenVioletOrBard{125, 2, true};
inline constexpr NumberField Level{127, 2, true};
inline constexpr NumberField LastTimeOn{129, 2, false};
inline constexpr TextField ArmourName{131, 20};
inline constexpr NumberField ArmourNum{152, 2, true};
inline constexpr NumberField IsPlayerDead{154, 1, false};
inline constexpr NumberField AsleepAtInn{155, 1, false};
inline constexpr NumberField Gems{156, 2, true};
inline constexpr NumberField Experience{158, 4, true};
inline constexpr NumberField SexOfPlayer{162, 1, false};
inline constexpr NumberField HeardBardSing{163, 1, false};
inline constexpr NumberField DayLastReincarnated{164, 2, true};
inline constexpr NumberField TimesLaid{166, 2, true};
inline constexpr NumberField MagicallyDelicious{168, 2, true};
inline constexpr NumberField OnNow{170, 1, false};
inline constexpr NumberField DayOnNowLastUsed{171, 2, true};
inline constexpr TextField TimeCameInGame{173, 5};
inline constexpr NumberField SkillClass{179, 1, false};
inline constexpr NumberField HasHorse{180, 2, true};
inline constexpr NumberField Kids{210, 2, true};
inline constexpr NumberField GamesWon{212, 2, true};
inline constexpr NumberField WarriorSkills{214, 1, true};
inline constexpr NumberField MysticSkills{215, 1, true};
inline constexpr NumberField ThiefSkills{216, 1, true};
inline constexpr NumberField WarriorUses{217, 1, true};
inline constexpr NumberField MysticUses{218, 1, true};
inline constexpr NumberField ThiefUses{219, 1, true};
inline constexpr NumberField MarriedTo{221, 2, true};
inline constexpr NumberField WarriorKills{227, 2, true};
inline constexpr NumberField WeirdForestEvent{229, 2, true};
inline constexpr NumberField HighSpirits{231, 1, false};
inline constexpr NumberField FlirtedPlayer{232, 1, false};
}  // namespace field

// Game flags hold 5 for yes; SexOfPlayer holds 0 for male, 5 for female.
inline constexpr std::int32_t kFlagYes = 5;
inline constexpr std::int32_t kMale = 0;
inline constexpr std::int32_t kFemale = 5;
// The upper bound of gold in hand, gold in bank and experience.
inline constexpr std::int32_t MoneyLimit = 2'000'000'000;

class PlayerRecord {
 public:
  using Bytes = std::array<std::uint8_t, kPlayerRecordSize>;

  PlayerRecord() { bytes_.fill(0); }
  explicit PlayerRecord(const Bytes& bytes) : bytes_(bytes) {}

  // The value widened to 32 bits, with its sign for signed fields.
  std::int32_t Get(NumberField f) const;
  // Stores the low bytes of the value, and marks the field assigned.
  void Set(NumberField f, std::int32_t value);

  // The text: as many bytes as the length byte says, at most the maximum.
  std::string Text(TextField f) const;
  // Stores at most the maximum length; the bytes behind it are left alone.
  // The length byte and all the characters are marked assigned: a text is
  // one unit.
  void SetText(TextField f, std::string_view text);

  // The bytes; changing them here assigns nothing.
  Bytes& Raw() { return bytes_; }
  const Bytes& Raw() const { return bytes_; }

  // Whether a Set or SetText assigned any of these bytes since the record
  // was read or last written.
  bool Assigned(std::size_t offset, std::size_t length) const;
  // Once the record is written, nothing in it is assigned any more.
  void ForgetAssignments() { assigned_.reset(); }

  // Two records are equal when their bytes are.
  bool operator==(const PlayerRecord& other) const { return bytes_ == other.bytes_; }

 private:
  void MarkAssigned(std::size_t offset, std::size_t length);

  Bytes bytes_;
  std::bitset<kPlayerRecordSize> assigned_;
};


}  // namespace korvax
