/*
 * Drives each kind of dialog with keys queued beforehand and checks its answer, the events it
 * logs, and the state of the screen and cursor around it. The dialogs read their keys from the
 * session's console, so a test queues the keys first and then makes the call, which returns once
 * they are used up. The log is optional: the session holds a pointer to it that may be null.
 */
#include "console/dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless_console.h"

namespace korvax {
namespace {

// Notes, at each key a dialog waits for, whether the cursor shows.
class CursorWatch : public HeadlessConsole {
 public:
  Key ReadKey() override {
    // The cursor is sampled before the base class takes the key, so the entry shows the screen as
    // it is while the dialog waits.
    shown.push_back(Screen().CursorVisible());
    return HeadlessConsole::ReadKey();
  }
  std::vector<bool> shown;
};

struct DialogsTest : ::testing::Test {
  // The body runs after all members are built, so log exists when its address is taken although it
  // is declared last. console has to stay ahead of session, which is constructed from it.
  DialogsTest() { session.DialogLog = &log; }
  CursorWatch console;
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
  // The typed x replaces the suggested "C:" instead of being added to it.
  console.Type("x\r");
  EXPECT_EQ(PromptText(session, " Installation ", "Enter directory path to LORD", "C:", 60), "x");
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptText(session, " T ", "p", "keep", 20), "keep");
  console.Type("0\r");
  EXPECT_EQ(PromptNumber(session, " Hit-Points Change ", "Enter # (0-32000)?", 5, 0, 32000), 0);
  // Escape gives back the starting value unchecked: 0 is returned here although the range is 1 to
  // 2.
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptNumber(session, " Enter Selection ", "Type?", 0, 1, 2), 0);
  console.Push(Key::Char(kEnter));
  ShowMessage(session, "Advisory:", " Reset negative Gems on Hand field to 10.");
  // One letter answers each yes/no box with no Enter after it, so these two keys serve two
  // dialogs.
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
  // End keeps the 400 in the field, so typing 00 makes it 40000, which is over 32000. The first
  // Enter submits that, the second closes the refusal, and Escape then leaves the prompt with the
  // original 400.
  console.Push(Key::Special(KeyKind::End));
  console.Type("00\r\r");
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(PromptNumber(session, " Kills Change ", "Enter # of player Kills (0-32000)?", 400, 0, 32000), 400);
  // The prompt is logged once, although its field opens again after the refusal.
  EXPECT_EQ(Events(log), (std::vector<std::string>{
                             "number/ Kills Change /Enter # of player Kills (0-32000)?",
                             "message/ Invalid Entry /Please enter a whole number from 0 to 32,000.",
                         }));
}

// Without a log every dialog is shown and answers as with one. The editor
// draws with the cursor hidden: a prompt shows it in its field while it is
// typed in (not while it shows a refusal), a box of buttons never does, and
// each closes onto the screen as it was, the cursor hidden again.
TEST_F(DialogsTest, WorkWithoutALogAndShowTheCursorOnlyInAField) {
  session.DialogLog = nullptr;
  console.Screen().MoveCursor(1, 12);
  console.Screen().Write("the screen under the boxes");
  HideCursor(session);
  // This is a copy, not a reference, and it is taken after the cursor is hidden, so it holds the
  // state each dialog has to restore.
  const VirtualScreen before = console.Screen();
  // ASSERT_EQ returns from the enclosing function, so this lambda must return void; a mismatch
  // ends only the lambda, and the remaining cases still run.
  auto expectScreenBack = [&](const char* dialog) {
    EXPECT_FALSE(console.Screen().CursorVisible()) << dialog;
    EXPECT_EQ(console.Screen().CursorColumn(), before.CursorColumn()) << dialog;
    EXPECT_EQ(console.Screen().CursorRow(), before.CursorRow()) << dialog;
    for (int row = 1; row <= VirtualScreen::kRows; ++row)
      for (int col = 1; col <= VirtualScreen::kColumns; ++col)
        ASSERT_EQ(console.Screen().At(col, row), before.At(col, row)) << dialog << " at " << col << "," << row;
  };
  struct Case {
    const char* dialog;
    std::function<void()> keys;
    std::function<void()> run;
    // One entry for each key read, in order.
    std::vector<bool> shown;
  } cases[] = {
      {"number", [&] { console.Type("7\r"); },
       [&] { EXPECT_EQ(PromptNumber(session, " N ", "How many?", 5, 0, 10), 7); }, {true, true}},
      {"number refused, then cancelled",
       [&] {
         // Five keys give five entries: both digits and the first Enter go to the field, the
         // second Enter goes to the refusal box with the cursor hidden, and Escape goes to the
         // field again.
         console.Type("99\r\r");
         console.Push(Key::Char(kEscape));
       },
       [&] { EXPECT_EQ(PromptNumber(session, " N ", "How many?", 5, 0, 10), 5); }, {true, true, true, false, true}},
      {"text", [&] { console.Type("Al\r"); },
       [&] { EXPECT_EQ(PromptText(session, " T ", "Who?", "Bo", 10), "Al"); }, {true, true, true}},
      {"message", [&] { console.Push(Key::Char(kEnter)); }, [&] { ShowMessage(session, " M ", "text"); }, {false}},
      {"yes/no", [&] { console.Type("y"); }, [&] { EXPECT_EQ(AskYesNo(session, " Q ", "Sure?"), 1); }, {false}},
      {"ok/cancel", [&] { console.Push(Key::Char(kEscape)); },
       [&] { EXPECT_EQ(AskOkCancel(session, " Q ", "Sure?"), 0); }, {false}},
  };
  for (const Case& c : cases) {
    console.shown.clear();
    c.keys();
    c.run();
    // The cases share one console, so a key left over here would be taken by the next dialog.
    EXPECT_EQ(console.PendingKeys(), 0u) << c.dialog;
    EXPECT_EQ(console.shown, c.shown) << c.dialog;
    expectScreenBack(c.dialog);
  }
}

}  // namespace
}  // namespace korvax
