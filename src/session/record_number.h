#pragma once

#include <cstdint>
#include <optional>

namespace korvax {

// A player's 0-based record number in PLAYER.DAT. The game keeps record
// numbers in 8 bits, so they count and wrap as an unsigned byte does, and
// the program serves records 0 to 254 only.
using RecordNumber = std::uint8_t;

// The most records the program serves: record numbers are 8 bits wide.
inline constexpr int kMaxRecords = 255;

// A record number as a MarriedTo field stores it: signed 16 bits, kNobody
// for nobody. A record may hold any value there, so such a number is read
// from, never written to as it stands.
using SpouseNumber = std::int16_t;
inline constexpr SpouseNumber kNobody = -1;

// The player married to Violet or to Seth Able, when there is one.
using NpcSpouse = std::optional<RecordNumber>;

// The number as MarriedTo would hold it: nobody is kNobody.
constexpr SpouseNumber AsSpouseNumber(NpcSpouse spouse) { return spouse ? *spouse : kNobody; }

}  // namespace korvax
