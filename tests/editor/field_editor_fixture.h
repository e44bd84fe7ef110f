#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/main_screen.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax::testing {

constexpr char kUntouched = '#';

// The player is record 1 of two, so a write to the wrong record shows. Every
// zero byte is made 0x11, so a write wider than its field shows too; the
// values the tests read off the screen, and the on-now flag, are set again
// afterwards.
struct FieldEditorsTest : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  HeadlessConsole& console = t.console;

  void SetUp() override {
    PlayerRecord player = MakePlayer("Bob", "Robert Real");
    for (auto& byte : player.Raw()) byte = byte == 0 ? 0x11 : byte;
    player.Set(field::Level, 4);
    player.Set(field::HitPoints, 100);
    player.Set(field::HitMax, 100);
    // Not in the game now, so no online advisory comes before the editors.
    player.Set(field::OnNow, 0);
    dir.WritePlayers({MakePlayer("First"), player});
    s.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(s);
  }

  PlayerRecord Stored() const { return dir.ReadPlayer(1); }

  // Runs the key's editor on a screen full of marks, so the test sees
  // exactly which cells it wrote.
  void Press(char key) {
    for (int row = 1; row <= VirtualScreen::kRows; ++row)
      for (int col = 1; col <= VirtualScreen::kColumns; ++col) s.Screen().At(col, row).ch = kUntouched;
    RunCommand(s, key);
  }

  // A row of marks with the blank run and the value drawn into it.
  static std::string RepaintedRow(int col, int blanks, std::string shown) {
    std::string row(VirtualScreen::kColumns, kUntouched);
    shown.resize(std::max(shown.size(), static_cast<std::size_t>(blanks)), ' ');
    row.replace(static_cast<std::size_t>(col - 1), shown.size(), shown);
    return row;
  }

  // A change that lives only in memory until the next save.
  void MarkMemory() { s.CurrentPlayer.Set(field::Kids, 77); }
  bool MarkSaved() const { return Stored().Get(field::Kids) == 77; }
};

// The stored record equals the one before, except for the field's own bytes.
inline void ExpectOnlyFieldChanged(const PlayerRecord& before, const PlayerRecord& after, NumberField f,
                                   std::int32_t value) {
  PlayerRecord expected = before;
  for (int i = 0; i < f.size; ++i)
    expected.Raw()[f.offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  EXPECT_EQ(after.Raw(), expected.Raw());
}

// A parameter name for a key: the key itself, "@" spelt out.
template <typename Case>
std::string KeyName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.key == '@' ? std::string("KeyAt") : std::string("Key") + info.param.key;
}

}  // namespace korvax::testing
