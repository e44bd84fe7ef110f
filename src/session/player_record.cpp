#include "session/player_record.h"

#include <algorithm>

namespace korvax {
namespace {

constexpr bool SpansInOrder() {
  std::size_t end = 0;
  for (FieldSpan f : kFieldSpans) {
    if (f.offset < end) return false;
    end = f.offset + f.length;
  }
  return end <= kPlayerRecordSize;
}
static_assert(SpansInOrder(), "the field table must list fields apart and in the order of their offsets");

}  // namespace

std::int32_t PlayerRecord::Get(NumberField f) const {
  std::uint32_t value = 0;
  for (int i = f.size - 1; i >= 0; --i) value = (value << 8) | bytes_[f.offset + i];
  if (f.isSigned && f.size < 4) {
    std::uint32_t sign = 1u << (8 * f.size - 1);
    if (value & sign) value |= ~((sign << 1) - 1);
  }
  return static_cast<std::int32_t>(value);
}

void PlayerRecord::Set(NumberField f, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < f.size; ++i) {
    bytes_[f.offset + i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

std::string PlayerRecord::Text(TextField f) const {
  std::size_t length = std::min<std::size_t>(bytes_[f.offset], f.maxLength);
  auto begin = bytes_.begin() + f.offset + 1;
  return std::string(begin, begin + static_cast<std::ptrdiff_t>(length));
}

void PlayerRecord::SetText(TextField f, std::string_view text) {
  std::size_t length = std::min<std::size_t>(text.size(), f.maxLength);
  bytes_[f.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes_.begin() + f.offset + 1);
}

namespace {

// Calls take(offset, length) for every field whole and for every byte
// between the fields on its own: the units in which one program's change is
// laid onto another's record.
template <typename Take>
void ForEachUnit(Take take) {
  std::size_t at = 0;
  for (FieldSpan f : kFieldSpans) {
    for (; at < f.offset; ++at) take(at, 1);
    take(f.offset, f.length);
    at = f.offset + f.length;
  }
  for (; at < kPlayerRecordSize; ++at) take(at, 1);
}

bool SameBytes(const PlayerRecord& a, const PlayerRecord& b, std::size_t from, std::size_t length) {
  auto begin = static_cast<std::ptrdiff_t>(from);
  auto end = static_cast<std::ptrdiff_t>(from + length);
  return std::equal(a.Raw().begin() + begin, a.Raw().begin() + end, b.Raw().begin() + begin);
}

void CopyBytes(const PlayerRecord& from, PlayerRecord& into, std::size_t at, std::size_t length) {
  std::copy_n(from.Raw().begin() + static_cast<std::ptrdiff_t>(at), length,
              into.Raw().begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

PlayerRecord MergeChanges(const PlayerRecord& onDisk, const PlayerRecord& base, const PlayerRecord& changed) {
  PlayerRecord merged = onDisk;
  ForEachUnit([&](std::size_t at, std::size_t length) {
    if (!SameBytes(base, changed, at, length)) CopyBytes(changed, merged, at, length);
  });
  return merged;
}

PlayerRecord RestoreUnchanged(const PlayerRecord& onDisk, const PlayerRecord& written, const PlayerRecord& before) {
  PlayerRecord restored = onDisk;
  ForEachUnit([&](std::size_t at, std::size_t length) {
    if (SameBytes(onDisk, written, at, length)) CopyBytes(before, restored, at, length);
  });
  return restored;
}

}  // namespace korvax
