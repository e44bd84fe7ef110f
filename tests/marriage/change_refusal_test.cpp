#include <gtest/gtest.h>

#include "dosfs/host_calls.h"
#include "marriage/change_marriage.h"
#include "marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// A file the change would write or delete that the host will not let go:
// the change is refused before its first write, with the file named.
TEST(ChangeRefusal, AFileThatCannotBeChangedRefusesTheWholeChange) {
  struct Case {
    const char* what;
    std::vector<int> sexes;
    int violet, request;
    std::string refused, verb;
  } cases[] = {
      {"read-only mail file, divorce from Violet", {kMale, kFemale}, 0, -1, "mail0.dat", "written"},
      {"read-only news, divorce from Violet", {kMale, kFemale}, 0, -1, "LOGNOW.TXT", "written"},
      {"undeletable MARRAGE.DAT, Violet leaves her husband", {kMale, kMale}, 1, -2, "MARRAGE.DAT", "deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarriageWorld w(c.sexes);
    w.VioletFile(c.violet);
    w.dir.WriteFile("mail0.dat", "old mail\r\n");
    w.dir.WriteFile("LOGNOW.TXT", "old news\r\n");
    w.Start(0);
    std::map<std::string, std::string> before;
    for (const std::string& name : w.dir.Entries()) before[name] = w.dir.ReadFile(name);
    w.Request(c.request);
    for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
    {
      ScopedHostCalls restore;
      testing::RefuseAccessTo(c.refused);
      ChangeMarriage(w.s);
    }
    std::map<std::string, std::string> after;
    for (const std::string& name : w.dir.Entries()) after[name] = w.dir.ReadFile(name);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(w.Showed(" Change Refused: ", w.dir.GamePath() + c.refused + "|cannot be " + c.verb +
                                                  ": access denied.|No changes made."));
    EXPECT_EQ(w.Titles().back(), " Change Refused: ");
    EXPECT_FALSE(w.dir.Exists("Korvax.JNL"));
    EXPECT_TRUE(w.NoLockLeft());
  }
}

// The check asks only of the files the change writes: a divorce whose second
// party is named exactly as a character sends that player no mail, so its
// mail file is no reason to refuse.
TEST(ChangeRefusal, AFileTheChangeDoesNotWriteRefusesNothing) {
  MarriageWorld w({kMale, kFemale});
  w.players[1].SetText(field::Nickname, "Seth Able");
  w.Marry(0, 1);
  w.dir.WriteFile("mail1.dat", "old mail\r\n");
  w.Start(0);
  w.Request(-1);
  for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
  {
    ScopedHostCalls restore;
    testing::RefuseAccessTo("mail1.dat");
    ChangeMarriage(w.s);
  }
  EXPECT_EQ(w.MarriedTo(0), -1);
  EXPECT_EQ(w.MarriedTo(1), -1);
  EXPECT_EQ(w.MailLetters(0), "D");
  EXPECT_EQ(w.dir.ReadFile("mail1.dat"), "old mail\r\n");
  for (const std::string& title : w.Titles()) EXPECT_NE(title, " Change Refused: ");
  EXPECT_TRUE(w.NoLockLeft());
}

}  // namespace
}  // namespace korvax
