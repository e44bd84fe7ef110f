#include "session/record_fields.h"

#include <gtest/gtest.h>

#include <set>

#include "session/text.h"

namespace korvax {
namespace {

std::size_t Begin(const RecordField& f) { return f.IsText() ? f.text.offset : f.number.offset; }
std::size_t End(const RecordField& f) {
  return f.IsText() ? f.text.offset + 1u + f.text.maxLength : f.number.offset + std::size_t{f.number.size};
}

TEST(RecordFields, EveryFieldOnceInTheOrderOfTheRecordWithoutOverlap) {
  std::set<std::string> names;
  std::size_t end = 0;
  for (const RecordField& f : kRecordFields) {
    EXPECT_TRUE(names.insert(UpperCase(f.name)).second) << f.name;
    EXPECT_GE(Begin(f), end) << f.name;
    end = End(f);
    EXPECT_EQ(FindRecordField(UpperCase(f.name)), &f);
  }
  EXPECT_LE(end, kPlayerRecordSize);
  EXPECT_EQ(kRecordFields.size(), 49u);
  EXPECT_EQ(FindRecordField("goldinhand")->number.offset, field::GoldInHand.offset);
  EXPECT_EQ(FindRecordField("Gold"), nullptr);
  EXPECT_EQ(RecordFieldOf(field::MarriedTo)->name, "MarriedTo");
}

// The units a change is described, merged and taken back in: a text with its
// length byte and every character it can hold, a number whole, and each byte
// outside the fields alone, up to the record's last.
TEST(RecordFields, ADifferenceIsTheUnitItLiesIn) {
  struct Case {
    const char* name;
    void (*edit)(PlayerRecord&);
    RecordUnit unit;
  };
  const Case cases[] = {
      {"the last character of a full-length text",
       [](PlayerRecord& r) { r.SetText(field::Nickname, std::string(19, 'a') + "b"); },
       {field::Nickname.offset, 21, FindRecordField("Nickname")}},
      {"the high byte of a number", [](PlayerRecord& r) { r.Raw()[field::GoldInBank.offset + 3] = 9; },
       {field::GoldInBank.offset, 4, FindRecordField("GoldInBank")}},
      {"the record's last byte", [](PlayerRecord& r) { r.Raw()[kPlayerRecordSize - 1] = 9; },
       {kPlayerRecordSize - 1, 1, nullptr}},
  };
  PlayerRecord base;
  base.SetText(field::Nickname, std::string(20, 'a'));
  for (const Case& c : cases) {
    PlayerRecord changed = base;
    c.edit(changed);
    EXPECT_EQ(DifferingUnits(base, changed), std::vector<RecordUnit>{c.unit}) << c.name;
  }
}

}  // namespace
}  // namespace korvax
