#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "session/player_record.h"

namespace korvax {

// A player's 0-based record number in PLAYER.DAT. The game keeps record
// numbers in 8 bits, so they count and wrap as an unsigned byte does, and
// the program serves records 0 to 254 only. A type of its own, so that a
// record number is never taken for a column, a count or a spouse number by
// accident: it is made and read explicitly.
class RecordNumber {
 public:
  constexpr RecordNumber() = default;
  constexpr explicit RecordNumber(std::uint8_t n) : n_(n) {}
  // The low 8 bits of n, as the game's byte holds them: -1 is 255, 256 is 0.
  static constexpr RecordNumber Wrapping(std::int64_t n) { return RecordNumber(static_cast<std::uint8_t>(n & 0xFF)); }

  constexpr std::uint8_t Value() const { return n_; }

  constexpr bool operator==(const RecordNumber&) const = default;
  constexpr auto operator<=>(const RecordNumber&) const = default;

 private:
  std::uint8_t n_ = 0;
};

// The most records the program serves: record numbers are 8 bits wide.
inline constexpr int kMaxRecords = 255;

// A record number as a MarriedTo field stores it: signed 16 bits, -1 for
// nobody. A record may hold any value there (-3, or a number past the 255
// records the program serves), so such a number is read from, never
// written to as it stands.
class SpouseNumber {
 public:
  constexpr SpouseNumber() = default;
  constexpr explicit SpouseNumber(std::int16_t n) : n_(n) {}
  // A record number as MarriedTo holds it: zero-extended.
  constexpr explicit SpouseNumber(RecordNumber r) : n_(r.Value()) {}

  constexpr std::int16_t Value() const { return n_; }
  constexpr bool IsNobody() const { return n_ == -1; }
  // Whether it is a record number at all (0 or above), named by the file or not.
  constexpr bool IsRecordNumber() const { return n_ >= 0; }
  // The record number in the game's 8 bits: nobody wraps to 255, a record
  // the program never serves.
  constexpr RecordNumber Record() const { return RecordNumber::Wrapping(n_); }

  constexpr bool operator==(const SpouseNumber&) const = default;
  constexpr auto operator<=>(const SpouseNumber&) const = default;

 private:
  std::int16_t n_ = -1;
};
inline constexpr SpouseNumber kNobody{};

// The spouse a record names: its MarriedTo field.
inline SpouseNumber MarriedToOf(const PlayerRecord& p) {
  return SpouseNumber(static_cast<std::int16_t>(p.Get(field::MarriedTo)));
}

// The player married to Violet or to Seth Able, when there is one.
using NpcSpouse = std::optional<RecordNumber>;

// The number as MarriedTo would hold it: nobody is kNobody.
constexpr SpouseNumber AsSpouseNumber(NpcSpouse spouse) { return spouse ? SpouseNumber(*spouse) : kNobody; }

}  // namespace korvax
