#include "session/player_record.h"
#include "session/record_fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvax {
namespace {

// A record whose every byte differs from every other: byte i holds i, so a
// field read at a wrong offset or with a wrong width gives a wrong value,
// and the bytes from 128 on make the signed fields negative.
PlayerRecord DistinctBytes() {
  PlayerRecord::Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return PlayerRecord(bytes);
}

// The value of size little-endian bytes at offset in DistinctBytes().
std::int32_t Expected(int offset, int size, bool isSigned) {
  std::int64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value * 256 + offset + i;
  if (isSigned && value >= (std::int64_t{1} << (8 * size - 1))) value -= std::int64_t{1} << (8 * size);
  return static_cast<std::int32_t>(value);
}

struct NumberCase {
  const char* name;
  NumberField field;
  int offset;
  int size;
  bool isSigned;
};

const std::vector<NumberCase> kNumbers = {
    {"HitPoints", field::HitPoints, 72, 2, true},
    {"BadStatValue", field::BadStatValue, 74, 2, true},
    {"DaysGone", field::DaysGone, 76, 2, true},
    {"HitMax", field::HitMax, 78, 2, true},
    {"WeaponNum", field::WeaponNum, 80, 2, true},
    {"SeenMaster", field::SeenMaster, 103, 2, true},
    {"ForestFights", field::ForestFights, 105, 2, true},
    {"PlayerFights", field::PlayerFights, 107, 2, true},
    {"GoldInHand", field::GoldInHand, 109, 4, true},
    {"GoldInBank", field::GoldInBank, 113, 4, true},
    {"Defense", field::Defense, 117, 2, true},
    {"Strength", field::Strength, 119, 2, true},
    {"Charm", field::Charm, 121, 2, true},
    {"SeenDragon", field::SeenDragon, 123, 2, true},
    {"SeenVioletOrBard", field::SeenVioletOrBard, 125, 2, true},
    {"Level", field::Level, 127, 2, true},
    {"LastTimeOn", field::LastTimeOn, 129, 2, false},
    {"ArmourNum", field::ArmourNum, 152, 2, true},
    {"IsPlayerDead", field::IsPlayerDead, 154, 1, false},
    {"AsleepAtInn", field::AsleepAtInn, 155, 1, false},
    {"Gems", field::Gems, 156, 2, true},
    {"Experience", field::Experience, 158, 4, true},
    {"SexOfPlayer", field::SexOfPlayer, 162, 1, false},
    {"HeardBardSing", field::HeardBardSing, 163, 1, false},
    {"DayLastReincarnated", field::DayLastReincarnated, 164, 2, true},
    {"TimesLaid", field::TimesLaid, 166, 2, true},
    {"MagicallyDelicious", field::MagicallyDelicious, 168, 2, true},
    {"OnNow", field::OnNow, 170, 1, false},
    {"DayOnNowLastUsed", field::DayOnNowLastUsed, 171, 2, true},
    {"SkillClass", field::SkillClass, 179, 1, false},
    {"HasHorse", field::HasHorse, 180, 2, true},
    {"Kids", field::Kids, 210, 2, true},
    {"GamesWon", field::GamesWon, 212, 2, true},
    {"WarriorSkills", field::WarriorSkills, 214, 1, true},
    {"MysticSkills", field::MysticSkills, 215, 1, true},
    {"ThiefSkills", field::ThiefSkills, 216, 1, true},
    {"WarriorUses", field::WarriorUses, 217, 1, true},
    {"MysticUses", field::MysticUses, 218, 1, true},
    {"ThiefUses", field::ThiefUses, 219, 1, true},
    {"MarriedTo", field::MarriedTo, 221, 2, true},
    {"WarriorKills", field::WarriorKills, 227, 2, true},
    {"WeirdForestEvent", field::WeirdForestEvent, 229, 2, true},
    {"HighSpirits", field::HighSpirits, 231, 1, false},
    {"FlirtedPlayer", field::FlirtedPlayer, 232, 1, false},
};

struct TextCase {
  const char* name;
  TextField field;
  int offset;
  int maxLength;
};

const std::vector<TextCase> kTexts = {
    {"Nickname", field::Nickname, 0, 20},       {"RealName", field::RealName, 21, 50},
    {"WeaponName", field::WeaponName, 82, 20},  {"ArmourName", field::ArmourName, 131, 20},
    {"TimeCameInGame", field::TimeCameInGame, 173, 5},
};

// The bytes of after that differ from before, as offsets.
std::vector<int> ChangedBytes(const PlayerRecord& before, const PlayerRecord& after) {
  std::vector<int> changed;
  for (std::size_t i = 0; i < kPlayerRecordSize; ++i) {
    if (before.Raw()[i] != after.Raw()[i]) changed.push_back(static_cast<int>(i));
  }
  return changed;
}

std::vector<int> Range(int from, int count) {
  std::vector<int> offsets;
  for (int i = 0; i < count; ++i) offsets.push_back(from + i);
  return offsets;
}

TEST(PlayerRecord, ReadsEveryNumberAtItsOffsetWidthAndSign) {
  PlayerRecord r = DistinctBytes();
  for (const auto& c : kNumbers) {
    EXPECT_EQ(r.Get(c.field), Expected(c.offset, c.size, c.isSigned)) << c.name;
  }
}

TEST(PlayerRecord, WritingANumberChangesOnlyItsOwnBytes) {
  const PlayerRecord before = DistinctBytes();
  for (const auto& c : kNumbers) {
    PlayerRecord r = before;
    // Every byte of the field gets a value the fixture does not hold there.
    r.Set(c.field, static_cast<std::int32_t>(0xF0F1F2F3u));
    EXPECT_EQ(ChangedBytes(before, r), Range(c.offset, c.size)) << c.name;
    r.Set(c.field, -1);
    EXPECT_EQ(r.Get(c.field), c.isSigned ? -1 : (1 << (8 * c.size)) - 1) << c.name;
  }
}

TEST(PlayerRecord, LengthByteBoundsTheTextAndTheBytesBehindItStay) {
  const PlayerRecord before = DistinctBytes();
  for (const auto& c : kTexts) {
    PlayerRecord r = before;
    r.Raw()[c.offset] = 3;
    EXPECT_EQ(r.Text(c.field), std::string({char(c.offset + 1), char(c.offset + 2), char(c.offset + 3)})) << c.name;
    // A length byte beyond the maximum reads no further than the field.
    r.Raw()[c.offset] = 255;
    EXPECT_EQ(r.Text(c.field).size(), static_cast<std::size_t>(c.maxLength)) << c.name;

    r = before;
    r.SetText(c.field, "ab");
    EXPECT_EQ(r.Text(c.field), "ab") << c.name;
    EXPECT_EQ(ChangedBytes(before, r), Range(c.offset, 3)) << c.name;

    r = before;
    r.SetText(c.field, std::string(60, 'z'));
    EXPECT_EQ(r.Text(c.field), std::string(static_cast<std::size_t>(c.maxLength), 'z')) << c.name;
    EXPECT_EQ(ChangedBytes(before, r), Range(c.offset, c.maxLength + 1)) << c.name;
  }
}

// We changed one record and the game another copy of the same base; the
// merge keeps the game's change wherever it is not in a field we changed.
TEST(PlayerRecord, MergeLaysOnlyOurChangedFieldsWholeOntoTheRecordOnDisk) {
  using Edit = void (*)(PlayerRecord&);
  struct Case {
    const char* name;
    Edit ours;
    Edit theirs;
    Edit expected;  // applied to the base
  };
  const Case cases[] = {
      {"different fields both stay", [](PlayerRecord& r) { r.Set(field::Gems, 9); },
       [](PlayerRecord& r) { r.Set(field::Experience, 5); },
       [](PlayerRecord& r) { r.Set(field::Gems, 9), r.Set(field::Experience, 5); }},
      {"ours wins in the same field", [](PlayerRecord& r) { r.Set(field::Gems, 9); },
       [](PlayerRecord& r) { r.Set(field::Gems, 4); }, [](PlayerRecord& r) { r.Set(field::Gems, 9); }},
      {"a number is taken whole", [](PlayerRecord& r) { r.Raw()[field::GoldInHand.offset] = 0xEE; },
       [](PlayerRecord& r) { r.Raw()[field::GoldInHand.offset + 3] = 0xDD; },
       [](PlayerRecord& r) { r.Raw()[field::GoldInHand.offset] = 0xEE; }},
      {"a text is taken whole, bytes behind its length too", [](PlayerRecord& r) { r.SetText(field::Nickname, "Al"); },
       [](PlayerRecord& r) { r.Raw()[field::Nickname.offset + 10] = 'q'; },
       [](PlayerRecord& r) { r.SetText(field::Nickname, "Al"); }},
      {"bytes outside the fields go one by one", [](PlayerRecord& r) { r.Raw()[190] = 1; },
       [](PlayerRecord& r) { r.Raw()[191] = 2; }, [](PlayerRecord& r) { r.Raw()[190] = 1, r.Raw()[191] = 2; }},
      {"the bytes after the last field are carried", [](PlayerRecord& r) { r.Raw()[kPlayerRecordSize - 1] = 7; },
       [](PlayerRecord& r) { r.Raw()[kPlayerRecordSize - 3] = 8; },
       [](PlayerRecord& r) { r.Raw()[kPlayerRecordSize - 1] = 7, r.Raw()[kPlayerRecordSize - 3] = 8; }},
      {"no change of ours keeps the disk", [](PlayerRecord&) {},
       [](PlayerRecord& r) { r.Set(field::Gems, 4), r.Raw()[191] = 2; },
       [](PlayerRecord& r) { r.Set(field::Gems, 4), r.Raw()[191] = 2; }},
      // What we assigned wins even where it equals what we read.
      {"a field we assigned its old value wins",
       [](PlayerRecord& r) { r.Set(field::Gems, r.Get(field::Gems)); },
       [](PlayerRecord& r) { r.Set(field::Gems, 4), r.Set(field::Charm, 3); },
       [](PlayerRecord& r) { r.Set(field::Charm, 3); }},
      {"a text we assigned its old value wins whole",
       [](PlayerRecord& r) { r.SetText(field::Nickname, r.Text(field::Nickname)); },
       [](PlayerRecord& r) { r.SetText(field::Nickname, "Zed"); }, [](PlayerRecord&) {}},
  };
  const PlayerRecord base = DistinctBytes();
  for (const Case& c : cases) {
    PlayerRecord ours = base, theirs = base, expected = base;
    c.ours(ours);
    c.theirs(theirs);
    c.expected(expected);
    EXPECT_EQ(MergeChanges(theirs, base, ours).Raw(), expected.Raw()) << c.name;
    // Where nobody else wrote, the merge writes exactly our record.
    EXPECT_EQ(MergeChanges(base, base, ours), ours) << c.name;
  }
  // The last character of a full-length text belongs to its field: two such
  // names, ours differing from what we read in that character only, are
  // never mixed. (A record built from bytes, as an undo's, carries no
  // assignments.)
  PlayerRecord read = base;
  read.SetText(field::Nickname, std::string(20, 'a'));
  PlayerRecord ourName = read, theirName = read;
  ourName.SetText(field::Nickname, std::string(19, 'a') + "b");
  ourName.ForgetAssignments();
  theirName.SetText(field::Nickname, std::string(20, 'c'));
  EXPECT_EQ(MergeChanges(theirName, read, ourName).Text(field::Nickname), std::string(19, 'a') + "b");

  // The merge keeps our assignments until the record is written.
  PlayerRecord ours = base;
  ours.Set(field::Gems, ours.Get(field::Gems));
  EXPECT_TRUE(MergeChanges(base, base, ours).Assigned(field::Gems.offset, 2));
  EXPECT_FALSE(MergeChanges(base, base, ours).Assigned(field::Charm.offset, 2));
  ours.ForgetAssignments();
  EXPECT_FALSE(ours.Assigned(0, kPlayerRecordSize));
}

}  // namespace
}  // namespace korvax
