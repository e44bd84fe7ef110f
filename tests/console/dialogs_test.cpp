#include "console/dialogs.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"

namespace korvax {
namespace {

struct DialogsTest : ::testing::Test {
  DialogsTest() { session.DialogLog = &log; }
  HeadlessConsole console;
  Session session{console};
  std::vector<DialogEvent> log;
};

// Each event as kind/title/text, so a mismatch prints readably.
std::vector<std::string> Events(const std::vector<DialogEvent>& log) {
  std::vector<std::string> events;
  for (const auto& e : log) events.push_back(e.kind + "/" + e.title + "/" + e.text);
  return events;
}

TEST_F(DialogsTest, LogsEachDialogAndGivesItsAnswer) {
  console.Type("x\r");
  EXPECT_EQ(PromptText(session, " Installation ", "Enter directory path to LORD", "C:", 60), "x");
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptText(session, " T ", "p", "keep", 20), "keep");
  console.Type("0\r");
  EXPECT_EQ(PromptNumber(session, " Hit-Points Change ", "Enter # (0-32000)?", 5, 0, 32000), 0);
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptNumber(session, " Enter Selection ", "Type?", 0, 1, 2), 0);
  console.Push(Key::Char(kEnter));
  ShowMessage(session, "Advisory:", " Reset negative Gems on Hand field to 10.");
  console.Type("yn");
  EXPECT_EQ(AskYesNo(session, " Warning! ", "Proceed?"), 1);
  EXPECT_EQ(AskYesNo(session, "", "Again?"), 0);
  console.Push(Key::Char(kEnter));
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(AskOkCancel(session, " Summary ", "OK?"), 1);
  EXPECT_EQ(AskOkCancel(session, " Summary ", "OK?"), 0);
  EXPECT_EQ(Events(log), (std::vector<std::string>{
                             "text/ Installation /Enter directory path to LORD",
                             "text/ T /p",
                             "number/ Hit-Points Change /Enter # (0-32000)?",
                             "number/ Enter Selection /Type?",
                             "message/Advisory:/ Reset negative Gems on Hand field to 10.",
                             "yesno/ Warning! /Proceed?",
                             "yesno//Again?",
                             "okcancel/ Summary /OK?",
                             "okcancel/ Summary /OK?",
                         }));
}

TEST_F(DialogsTest, LogsTheRefusalOfANumberOutOfRange) {
  console.Push(Key::Special(KeyKind::End));
  console.Type("00\r\r");
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptNumber(session, " Kills Change ", "Enter # of player Kills (0-32000)?", 400, 0, 32000), 400);
  EXPECT_EQ(Events(log), (std::vector<std::string>{
                             "number/ Kills Change /Enter # of player Kills (0-32000)?",
                             "message/ Invalid Entry /Please enter a whole number from 0 to 32,000.",
                         }));
}

TEST_F(DialogsTest, WorksWithoutALogAndHidesTheCursor) {
  session.DialogLog = nullptr;
  console.Push(Key::Char(kEnter));
  ShowMessage(session, " M ", "text");
  EXPECT_TRUE(console.Screen().CursorVisible());
  HideCursor(session);
  EXPECT_FALSE(console.Screen().CursorVisible());
}

}  // namespace
}  // namespace korvax
