#include "editor/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/input.h"
#include "editor/main_screen.h"
#include "playerdb/change_log.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// What one key did in the editor's loop, on Cy, record 2 of five: the
// dialogs it showed, the change log's new lines, where it paged to and the
// title row it left, up to the first key it waited for that was not given.
struct Pressed {
  bool quit = false;
  std::vector<DialogEvent> dialogs;
  std::vector<std::string> logged;
  int index = 0;
  std::string titleRow;
  // "[ Title ]" for each dialog, "log " and the line, "player N" when it
  // paged, "screen " and the title row when that is no longer the main
  // screen's; blanks between them.
  std::string Seen() const {
    std::vector<std::string> parts;
    std::string boxes;
    for (const DialogEvent& d : dialogs) boxes += "[" + d.title + "]";
    if (!boxes.empty()) parts.push_back(boxes);
    for (const std::string& line : logged) parts.push_back("log " + line);
    if (index != 2) parts.push_back("player " + std::to_string(index));
    if (titleRow.find("Quillmar KORVAX") == std::string::npos) parts.push_back("screen " + titleRow);
    std::string seen;
    for (const std::string& part : parts) seen += (seen.empty() ? "" : " ") + part;
    return seen;
  }
};

Pressed Press(char key, std::string_view then = "") {
  TempGameDir dir;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bo"), MakePlayer("Cy"), MakePlayer("Di"), MakePlayer("Ed")});
  TestSession t(dir);
  t.session.CurrentIndex = 2;
  LoadCurrentPlayer(t.session);
  // Letters as the operator may type them, in lower case.
  t.console.Push(Key::Char(static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(key)))));
  t.console.Type(then);
  Pressed p;
  try {
    EditorLoop(t.session);
    p.quit = true;
  } catch (const KeyScriptExhausted&) {
  }
  p.dialogs = t.dialogs;
  std::istringstream log(dir.Exists("Korvax.LOG") ? dir.ReadFile("Korvax.LOG") : "");
  for (std::string line; std::getline(log, line);) {
    p.logged.push_back(ParseLogLine(line.substr(0, line.find('\r'))).text);
  }
  p.index = t.session.CurrentIndex;
  std::string row = t.session.Screen().RowText(1);
  row.erase(row.find_last_not_of(' ') + 1);
  p.titleRow = row.substr(std::min(row.find_first_not_of(' '), row.size()));
  return p;
}

// The labels of the main screen's items by their keys, as drawn: "(G)
// Charm        :" gives G "Charm".
std::map<char, std::string> ScreenItems() {
  TempGameDir dir;
  dir.WritePlayers({MakePlayer("Cy")});
  TestSession t(dir);
  LoadCurrentPlayer(t.session);
  DrawEditorScreen(t.session);
  std::map<char, std::string> items;
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    const std::string text = t.session.Screen().RowText(row);
    for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
      if (at + 3 >= text.size() || text[at + 2] != ')') continue;
      std::string label = text.substr(at + 4, text.find_first_of(":(", at + 4) - at - 4);
      label.erase(label.find_last_not_of(' ') + 1);
      items[text[at + 1]] = label;
    }
  }
  return items;
}

// The keys of the commands that are no item's: what each shows or does.
struct CommandCase {
  char key;
  std::string_view then;
  std::string seen;
};
const CommandCase kCommands[] = {
    {'Z', "", "[ Important Info ]"},
    {'X', "", "[ Warning Vantrel! Player Deletion! ]"},
    {'Y', "", "[ Player Search ]"},
    {'$', "", "screen ** EXTENDED INFO STATS EDITOR **  Korvax v" KORVAX_VERSION},
    {'*', "1\r1\r", "[ Forest Fights Change ][ Human Fights Change ] log #2 Cy: New Day"},
    {'#', "", "[ Player Status Info: ]"},
    {'?', "", "[ Main Screen Keys ]"},
    {']', "", "player 3"},
    {'[', "", "player 1"},
    {'<', "", "player 0"},
    {'>', "", "player 4"},
};

// Every key the main screen takes but Q runs a command: the command of its
// own, or the editor of the item the screen shows behind that key, which
// opens its prompt or changes the item at once, as the log then says. Q
// only ends the loop. Every key the screen shows is one it takes.
TEST(CommandsTest, EveryMainScreenKeyButQRunsItsCommand) {
  const std::map<char, std::string> items = ScreenItems();
  for (const auto& [key, label] : items) {
    EXPECT_NE(kMainScreenKeys.find(key), std::string_view::npos) << "the screen shows (" << key << ") " << label;
  }
  for (char key : kMainScreenKeys) {
    SCOPED_TRACE(std::string("key ") + key);
    const Pressed pressed = Press(key);
    if (key == 'Q') {
      EXPECT_TRUE(pressed.quit);
      EXPECT_EQ(pressed.Seen(), "");
      continue;
    }
    EXPECT_FALSE(pressed.quit);
    const CommandCase* command = nullptr;
    for (const CommandCase& c : kCommands) {
      if (c.key == key) command = &c;
    }
    if (command) {
      EXPECT_EQ(Press(key, command->then).Seen(), command->seen);
      continue;
    }
    ASSERT_TRUE(items.contains(key)) << "the key runs neither a command nor an item's editor";
    const std::string changed = "#2 Cy: ";
    if (pressed.dialogs.empty()) {
      // Changed at once.
      ASSERT_EQ(pressed.logged.size(), 1u) << pressed.Seen();
      EXPECT_TRUE(pressed.logged[0].starts_with(changed)) << pressed.logged[0];
      EXPECT_NE(pressed.logged[0].find(items.at(key) + " "), std::string::npos) << pressed.logged[0];
      continue;
    }
    ASSERT_EQ(pressed.dialogs.size(), 1u) << pressed.Seen();
    EXPECT_TRUE(pressed.dialogs[0].kind == "number" || pressed.dialogs[0].kind == "text") << pressed.Seen();
    const Pressed answered = Press(key, "1\r");
    ASSERT_EQ(answered.logged.size(), 1u) << answered.Seen();
    const std::string& line = answered.logged[0];
    EXPECT_TRUE(line.starts_with(changed + items.at(key) + " ")) << line;
    EXPECT_TRUE(line.ends_with(" -> 1") || line.ends_with(" -> \"1\"")) << line;
  }
}

}  // namespace
}  // namespace korvax
