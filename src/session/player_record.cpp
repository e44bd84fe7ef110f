/*
 * Reads and writes fields in place in the record's raw bytes, with one bit per byte recording
 * assignment. Both setters mark the field whatever its old value was, so Assigned also reports a
 * field set to the value it already had.
 */
#include "session/player_record.h"

#include <algorithm>

namespace korvax {
std::int32_t PlayerRecord::Get(NumberField f) const {
  std::uint32_t value = 0;
  // Starts at the highest byte, as the field is little-endian: E8 03 gives 0x03E8, or 1000.
  for (int i = f.size - 1; i >= 0; --i) value = (value << 8) | bytes_[f.offset + i];
  if (f.isSigned && f.size < 4) {
    std::uint32_t sign = 1u << (8 * f.size - 1);
    // Sets all bits above the sign bit: 0xFFFF in two bytes becomes 0xFFFFFFFF, or -1.
    if (value & sign) value |= ~((sign << 1) - 1);
  }
  return static_cast<std::int32_t>(value);
}

void PlayerRecord::Set(NumberField f, std::int32_t value) {
  MarkAssigned(f.offset, f.size);
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < f.size; ++i) {
    bytes_[f.offset + i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

std::string PlayerRecord::Text(TextField f) const {
  // A length byte above maxLength is capped, so the copy stays within the field.
  std::size_t length = std::min<std::size_t>(bytes_[f.offset], f.maxLength);
  auto begin = bytes_.begin() + f.offset + 1;
  return std::string(begin, begin + static_cast<std::ptrdiff_t>(length));
}

void PlayerRecord::SetText(TextField f, std::string_view text) {
  MarkAssigned(f.offset, f.maxLength + 1u);
  std::size_t length = std::min<std::size_t>(text.size(), f.maxLength);
  bytes_[f.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes_.begin() + f.offset + 1);
}

bool PlayerRecord::Assigned(std::size_t offset, std::size_t length) const {
  for (std::size_t at = offset; at < offset + length && at < kPlayerRecordSize; ++at) {
    // One marked byte is enough.
    if (assigned_[at]) return true;
  }
  return false;
}

void PlayerRecord::MarkAssigned(std::size_t offset, std::size_t length) {
  for (std::size_t at = offset; at < offset + length && at < kPlayerRecordSize; ++at) assigned_.set(at);
}

}  // namespace korvax
