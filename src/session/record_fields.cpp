/*
 * Finds entries of the field table, and compares, merges and restores player records unit by unit.
 * ForEachUnit cuts the record into units, and the three record functions each pass it a lambda
 * that decides about one unit. Handling a field whole keeps a number or text from being mixed from
 * the bytes of two records.
 */
#include "session/record_fields.h"

#include <algorithm>

#include "session/text.h"

namespace korvax {

const RecordField* FindRecordField(std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (const RecordField& f : kRecordFields) {
    if (UpperCase(f.name) == wanted) return &f;
  }
  return nullptr;
}

const RecordField* RecordFieldOf(NumberField number) {
  for (const RecordField& f : kRecordFields) {
    // A text entry carries a zeroed number, whose offset 0 must not count as a match.
    if (!f.IsText() && f.number.offset == number.offset) return &f;
  }
  return nullptr;
}

const RecordField* RecordFieldOf(TextField text) {
  for (const RecordField& f : kRecordFields) {
    if (f.IsText() && f.text.offset == text.offset) return &f;
  }
  return nullptr;
}

namespace {

// ForEachUnit relies on this order: an overlapping or misplaced field would make it visit bytes
// twice.
constexpr bool FieldsInOrder() {
  std::size_t end = 0;
  for (const RecordField& f : kRecordFields) {
    if (f.Offset() < end) return false;
    end = f.Offset() + f.Length();
  }
  return end <= kPlayerRecordSize;
}
static_assert(FieldsInOrder(), "the field table must list fields apart and in the order of their offsets");

// Calls take(offset, length, field) for every field whole and for every byte
// between the fields on its own: the units in which one program's change is
// laid onto another's record.
template <typename Take>
void ForEachUnit(Take take) {
  std::size_t at = 0;
  for (const RecordField& f : kRecordFields) {
    // HasHorse ends before byte 182 and Kids starts at 210, so bytes 182 to 209 are taken singly.
    for (; at < f.Offset(); ++at) take(at, 1, nullptr);
    take(f.Offset(), f.Length(), &f);
    at = f.Offset() + f.Length();
  }
  for (; at < kPlayerRecordSize; ++at) take(at, 1, nullptr);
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
  // Starting from changed carries its assignment marks over; CopyBytes writes through Raw and
  // alters none.
  PlayerRecord merged = changed;
  ForEachUnit([&](std::size_t at, std::size_t length, const RecordField*) {
    // With 20 in base and changed and 999 on disk, the result is 999, but 20 if the field was
    // assigned.
    if (SameBytes(base, changed, at, length) && !changed.Assigned(at, length)) CopyBytes(onDisk, merged, at, length);
  });
  return merged;
}

PlayerRecord RestoreUnchanged(const PlayerRecord& onDisk, const PlayerRecord& written, const PlayerRecord& before) {
  PlayerRecord restored = onDisk;
  ForEachUnit([&](std::size_t at, std::size_t length, const RecordField*) {
    // If 30 was overwritten with 50, a disk value of 50 returns to 30, while 70 stays.
    if (SameBytes(onDisk, written, at, length)) CopyBytes(before, restored, at, length);
  });
  return restored;
}

std::vector<RecordUnit> DifferingUnits(const PlayerRecord& a, const PlayerRecord& b) {
  std::vector<RecordUnit> units;
  ForEachUnit([&](std::size_t at, std::size_t length, const RecordField* f) {
    // f points into the constant table or is nullptr, so a unit stays valid after both records are
    // gone.
    if (!SameBytes(a, b, at, length)) units.push_back({at, length, f});
  });
  return units;
}

}  // namespace korvax
