#include "editor/commands.h"

#include <gtest/gtest.h>

#include "console/input.h"
#include "editor/field_editors.h"
#include "editor/main_screen.h"
#include "marriage/change_marriage.h"

namespace korvax {
namespace {

TEST(CommandsTest, EveryMainScreenKeyButQRunsACommand) {
  for (char key : kMainScreenKeys) {
    if (key == 'Q') {
      EXPECT_EQ(CommandForKey(key), nullptr);
    } else {
      EXPECT_NE(CommandForKey(key), nullptr) << key;
    }
  }
  EXPECT_EQ(CommandForKey('Z'), &ChangeMarriage);
  EXPECT_EQ(CommandForKey(']'), &AdvanceOne);
  EXPECT_EQ(CommandForKey('D'), FieldEditorForKey('D'));
}

}  // namespace
}  // namespace korvax
