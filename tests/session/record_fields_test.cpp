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

}  // namespace
}  // namespace korvax
