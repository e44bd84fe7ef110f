/*
 * Runs each divorce and marriage operation on a small world and checks what it leaves in the
 * player records, character files, mail, news and dialogs. A test shapes the players, calls Start,
 * queues keys for the boxes the operation will show and then calls it with record numbers. Cases
 * that must change nothing compare the directory listing and the bytes of PLAYER.DAT from before
 * and after. Failures of the disk are played by replacing host calls within a scope that restores
 * them.
 */
#include "marriage/operations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// These tags are matched byte for byte, backtick codes included, so they must change together with
// the notices the operations write.
const std::string kDivorceTag = "[Divorce Notice]";
const std::string kWeddingTag = "[Wedding Notice]";
const std::string kNewsDivorce = "`!Divorced from";
const std::string kNewsMarriage = "`$Married to";

// Halving drops the fraction toward zero, as integer division does: 7 becomes 3, -3 becomes -1,
// and both 1 and -1 become 0. An arithmetic shift would turn -3 into -2. The four cases here are
// those that divorce two players from each other.
TEST(ApplyDivorce, HalvesCharmTowardZeroAndClearsBothPlayerParties) {
  struct Case {
    std::uint8_t divorceCase, a, b;
    int charmA, charmB, halvedA, halvedB;
  } cases[] = {
      {1, 0, 1, 7, -3, 3, -1},
      {2, 2, 3, 1, -1, 0, 0},
      {5, 0, 2, 32000, -32000, 16000, -16000},
      {6, 3, 0, -7, 9, -3, 4},
  };
  for (const Case& c : cases) {
    MarriageWorld w({kMale, kFemale, kMale, kFemale});
    w.Marry(c.a, c.b);
    w.SetField(c.a, field::Charm, c.charmA);
    w.SetField(c.b, field::Charm, c.charmB);
    // Record 0 is current in every case, but in case 2 the parties are records 2 and 3, so the
    // current player must then stay untouched.
    w.Start(0);
    ApplyDivorce(w.s, w.m, RecordNumber(c.a), RecordNumber(c.b), static_cast<DivorceCase>(c.divorceCase), NpcKind::None);
    SCOPED_TRACE(c.divorceCase);
    EXPECT_EQ(w.Charm(c.a), c.halvedA);
    EXPECT_EQ(w.Charm(c.b), c.halvedB);
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(w.MarriedTo(n), -1) << n;
      bool party = n == c.a || n == c.b;
      if (!party) {
        // The players vector still holds what Start wrote, so it serves as the expected record of
        // a bystander.
        EXPECT_EQ(w.Player(n), w.players[static_cast<std::size_t>(n)]) << n;
      }
      EXPECT_EQ(w.MailCount(n, kDivorceTag), party ? 1 : 0) << n;
    }
    // The session keeps its own copy of the current player, which has to match the disk after the
    // divorce.
    EXPECT_EQ(w.s.CurrentPlayer, w.Player(0));
    EXPECT_EQ(w.NewsCount(kNewsDivorce), 1);
    EXPECT_TRUE(w.t.dialogs.empty());
    EXPECT_TRUE(w.NoLockLeft());
  }
}

// Codes 0, 7 and 255 select no divorce, even with Violet given, and codes 3 and 4 do nothing when
// the character is None. Violet's file is present so that a wrong deletion would show.
TEST(ApplyDivorce, OtherCasesAndNoCharacterChangeNothing) {
  struct Case {
    std::uint8_t divorceCase;
    NpcKind npc;
  } cases[] = {
      {0, NpcKind::Violet}, {7, NpcKind::Violet}, {255, NpcKind::None}, {3, NpcKind::None}, {4, NpcKind::None}};
  for (const Case& c : cases) {
    MarriageWorld w({kMale, kFemale});
    w.Marry(0, 1);
    w.VioletFile(0);
    w.Start(0);
    // The listing would reveal a new mail, news or lock file, and the bytes a changed record.
    const auto before = w.dir.Entries();
    const std::string bytes = w.dir.ReadFile("PLAYER.DAT");
    ApplyDivorce(w.s, w.m, RecordNumber(0), RecordNumber(1), static_cast<DivorceCase>(c.divorceCase), c.npc);
    EXPECT_EQ(w.dir.Entries(), before) << int(c.divorceCase);
    EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), bytes) << int(c.divorceCase);
  }
}

TEST(ConfirmPlayerDivorce, YesDivorcesBothAndRepaintsNoChangesNothing) {
  for (bool yes : {true, false}) {
    MarriageWorld w({kMale, kFemale, kMale});
    // The color code tells the two uses of the name apart: the question shows plain "Al", while
    // the mail keeps "`2Al".
    w.players[0].SetText(field::Nickname, "`2Al");
    w.Marry(0, 1);
    w.Start(0);
    // The operation is called directly here, so the test itself puts the spouse's record into slot
    // 1.
    w.m.SpouseSlot[1] = w.Player(1);
    const std::string bytes = w.dir.ReadFile("PLAYER.DAT");
    // Yes is followed by two information boxes, no by one, and each takes an Enter.
    w.t.console.Type(yes ? "y\r\r" : "n\r");
    ConfirmPlayerDivorce(w.s, w.m, RecordNumber(0), RecordNumber(1));
    ASSERT_FALSE(w.t.dialogs.empty());
    EXPECT_EQ(w.t.dialogs[0].text, "Okay to divorce Al from Bea?");
    if (!yes) {
      EXPECT_EQ(w.Titles(), (std::vector<std::string>{" Divorce Players Now?: ", " Divorce Update Info: "}));
      EXPECT_TRUE(w.Showed(" Divorce Update Info: ", "Changes aborted"));
      EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), bytes);
      // PLAYER.DAT alone in the directory means that no mail, news or lock file was made.
      EXPECT_EQ(w.dir.Entries(), (std::vector<std::string>{"PLAYER.DAT"}));
      continue;
    }
    EXPECT_TRUE(w.Showed(" Divorce Status Info: ", "Arvel has left the building!  Divorce Finalized!"));
    EXPECT_TRUE(w.Showed(" Player/Spouse Charm Change: ",
                         "Charm points dropped by 50% for Player and former Spouse."));
    EXPECT_EQ(w.MarriedTo(0), -1);
    EXPECT_EQ(w.MarriedTo(1), -1);
    EXPECT_EQ(w.Charm(0), 5);
    EXPECT_EQ(w.Charm(1), 5);
    EXPECT_EQ(w.Player(2), w.players[2]);
    EXPECT_EQ(w.MailCount(0, "Your marriage to `@Bea "), 1);
    EXPECT_EQ(w.MailCount(1, "Your marriage to `@`2Al "), 1);
    EXPECT_EQ(w.NewsCount(kNewsDivorce), 1);
    bool repainted = false;
    // The row of the text isn't fixed; finding "Nobody!" on any of the 25 rows shows that the
    // screen now has the divorced state.
    for (int row = 1; row <= 25; ++row) repainted |= w.s.Screen().RowText(row).find("Nobody!") != std::string::npos;
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(w.NoLockLeft());
  }
}

TEST(DivorceFromNpc, DivorcesThePlayerDeletesTheFileAndWritesOneNotice) {
  struct Case {
    Divorcee who;
    NpcKind npc;
    int player;
    const char* file;
    const char* npcName;
  } cases[] = {
      {Divorcee::Current, NpcKind::Violet, 0, "MARRAGE.DAT", "Violet"},
      {Divorcee::Other, NpcKind::SethAble, 2, "MARBARD.DAT", "Seth Able"},
  };
  for (const Case& c : cases) {
    // A marriage to a character lives only in that character's file. MarriedTo is -1 before and
    // after, so the deleted file is what ends the marriage.
    MarriageWorld w({kMale, kMale, kFemale});
    w.dir.WriteFile(c.file, std::to_string(c.player) + "\r\n");
    w.Start(0);
    w.t.console.Type("\r\r\r");
    DivorceFromNpc(w.s, w.m, RecordNumber(static_cast<std::uint8_t>(c.player)), c.who, c.npc);
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(w.dir.Exists(c.file));
    EXPECT_EQ(w.Charm(c.player), 5);
    EXPECT_EQ(w.MarriedTo(c.player), -1);
    if (c.player != 0) {
      // When another player is divorced, the current one must not lose Charm with them.
      EXPECT_EQ(w.Player(0), w.players[0]);
    }
    EXPECT_EQ(w.MailCount(c.player, std::string("Your marriage to `@") + c.npcName + " "), 1);
    EXPECT_EQ(w.NewsCount(std::string("Divorced from `#") + c.npcName + " "), 1);
    EXPECT_EQ(w.Titles(), (std::vector<std::string>{" NPC Divorce Status Info: ", " Player Charm Change: ",
                                                    "NPC Divorce Info: "}));
    EXPECT_EQ(w.t.dialogs[1].text, "Charm points of " + std::string(testing::kNames[c.player]) + " dropped by 50%.");
    EXPECT_EQ(w.t.dialogs[2].text, std::string(c.file) + " file has been deleted.");
    EXPECT_TRUE(w.NoLockLeft());
  }
}

TEST(DivorceFromNpc, ReportsAFileThatSurvivesDeletionAndCarriesOn) {
  MarriageWorld w({kMale, kFemale});
  w.VioletFile(0);
  w.Start(0);
  // One Enter more than an ordinary divorce from a character needs, for the failure box.
  w.t.console.Type("\r\r\r\r");
  {
    // The inner scope ends before the checks and before the world is destroyed, so the real unlink
    // is back by then.
    ScopedHostCalls restore;
    Host().unlink = [](const char* path) {
      if (std::string_view(path).ends_with("MARRAGE.DAT")) {
        errno = EACCES;
        return -1;
      }
      return ::unlink(path);
    };
    DivorceFromNpc(w.s, w.m, RecordNumber(0), Divorcee::Current, NpcKind::Violet);
  }
  EXPECT_EQ(w.Titles(), (std::vector<std::string>{" NPC Divorce Status Info: ", " Player Charm Change: ",
                                                  " NPC Divorce Failure: ", "NPC Divorce Info: "}));
  EXPECT_TRUE(w.Showed(" NPC Divorce Failure: ", "Failed to erase NPC file!"));
  // The failed deletion doesn't undo the divorce: Charm is still halved from 10 to 5.
  EXPECT_EQ(w.Charm(0), 5);
}

// The question appears only when both sexes match, so the mixed couple needs no key and must show
// no dialog. Answering no has to leave the directory as it was.
TEST(MarryPlayers, MarriesBothAfterTheSameSexQuestionWhenTheyShareASex) {
  struct Case {
    int sexB;
    const char* keys;
    bool married;
  } cases[] = {{kFemale, "", true}, {kMale, "y", true}, {kMale, "n", false}};
  for (const Case& c : cases) {
    MarriageWorld w({kMale, c.sexB});
    w.Start(0);
    const std::string bytes = w.dir.ReadFile("PLAYER.DAT");
    w.t.console.Type(c.keys);
    MarryPlayers(w.s, w.m, RecordNumber(0), RecordNumber(1), ChangeCode::MarryUnmarried);
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(w.t.dialogs.size(), c.sexB == kMale ? 1u : 0u);
    if (!c.married) {
      EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), bytes);
      EXPECT_EQ(w.dir.Entries(), (std::vector<std::string>{"PLAYER.DAT"}));
      continue;
    }
    EXPECT_EQ(w.MarriedTo(0), 1);
    EXPECT_EQ(w.MarriedTo(1), 0);
    // Unlike a divorce, a marriage leaves Charm at its starting value of 10.
    EXPECT_EQ(w.Charm(0), 10);
    EXPECT_EQ(w.s.CurrentPlayer, w.Player(0));
    EXPECT_EQ(w.MailCount(0, "Married you to `@Bea "), 1);
    EXPECT_EQ(w.MailCount(1, "Married you to `@Al "), 1);
    EXPECT_EQ(w.NewsCount("`$Al `0was `$Married to `!Bea "), 1);
    EXPECT_TRUE(w.NoLockLeft());
  }
}

// The change code picks whose name the warning shows: 1 takes slot 1, 2 takes slot 2, and 5, 6, 11
// to 14, 21 and 22 take slot 3. Codes 3, 17 and 19 have no slot and give "Error Condition".
TEST(SameSexWarning, NamesTheSlotTheCodeChooses) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{1, "One"}, {2, "Two"}, {5, "Three"}, {6, "Three"}, {11, "Three"}, {12, "Three"},
               {13, "Three"}, {14, "Three"}, {21, "Three"}, {22, "Three"}, {17, "Error Condition"},
               {19, "Error Condition"}, {3, "Error Condition"}};
  MarriageWorld w({kMale});
  w.players[0].SetText(field::Nickname, "`4Al");
  w.Start(0);
  w.m.SpouseSlot[1].SetText(field::Nickname, "`2One");
  w.m.SpouseSlot[2].SetText(field::Nickname, "Two");
  // The color code sits inside the name to show that codes are removed anywhere, not just at the
  // front.
  w.m.SpouseSlot[3].SetText(field::Nickname, "Th`%ree");
  for (const Case& c : cases) {
    w.t.dialogs.clear();
    // Odd codes are answered yes and even ones no, so both answers are tried and the expected
    // result follows from the code.
    w.t.console.Type(c.code % 2 ? "y" : "n");
    EXPECT_EQ(SameSexWarning(w.s, w.m, static_cast<ChangeCode>(c.code)), c.code % 2 == 1) << c.code;
    ASSERT_EQ(w.t.dialogs.size(), 1u);
    EXPECT_EQ(w.t.dialogs[0].title, " Warning! ");
    EXPECT_EQ(w.t.dialogs[0].text, "Al is the same Sex type as " + std::string(c.name) +
                                       "! |This would be a Same-Sex Marriage? ||Proceed?");
  }
}

// The character follows from the player's sex: Violet for a male, Seth Able for a female. Nothing
// is written when Violet's file already names someone, and a sex byte of 1 brings only the
// advisory.
TEST(MarryNpc, WritesTheCharactersFileForThePlayersSex) {
  struct Case {
    int sex;
    const char* file;
    const char* npcName;
    bool alreadyMarried;
  } cases[] = {{kMale, "MARRAGE.DAT", "Violet", false},
               {kFemale, "MARBARD.DAT", "Seth Able", false},
               {kMale, "MARRAGE.DAT", "Violet", true},
               {1, "", "", false}};
  for (const Case& c : cases) {
    MarriageWorld w({kMale, kMale, kFemale, c.sex});
    // Names record 1 while record 3 is the one to marry, so an overwritten file would show in the
    // wrong number.
    if (c.alreadyMarried) w.VioletFile(1);
    w.Start(3);
    const auto before = w.dir.Entries();
    const std::string bytes = w.dir.ReadFile("PLAYER.DAT");
    // Closes the one box a case may show; when Violet is taken no box appears and the key stays
    // unused.
    w.t.console.Type("\r");
    MarryNpc(w.s, w.m, RecordNumber(3));
    SCOPED_TRACE(c.sex * 10 + c.alreadyMarried);
    if (c.alreadyMarried || c.sex == 1) {
      EXPECT_EQ(w.dir.Entries(), before);
      EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), bytes);
      if (c.sex == 1) {
        EXPECT_EQ(w.Titles(), std::vector<std::string>{"Advisory:"});
        EXPECT_TRUE(w.Showed("Advisory:", " This situation is not handled by Korvax."));
      } else {
        EXPECT_TRUE(w.t.dialogs.empty());
      }
      continue;
    }
    EXPECT_EQ(w.dir.ReadFile(c.file), "3\r\n");
    // The record itself doesn't change; the marriage stands in the character's file and in the
    // spouse number of the state.
    EXPECT_EQ(w.MarriedTo(3), -1);
    EXPECT_EQ(c.sex == kMale ? w.m.VioletSpouse : w.m.BardSpouse, RecordNumber(3));
    EXPECT_EQ(w.MailCount(3, std::string("[NPC Wedding Notice]")), 1);
    EXPECT_EQ(w.NewsCount(std::string("Di `0was `$Married to `!") + c.npcName + " "), 1);
    EXPECT_TRUE(w.Showed(" Marriage Info: ", std::string("Di is now married to ") + c.npcName + "!"));
    EXPECT_TRUE(w.NoLockLeft());
  }
}

// Fails every open of a mail file, as a full or write-protected disk would.
int MailOpenFails(const char* path, int flags, mode_t mode) {
  // Lock files of the mail end in "x", as in mail0.dax, and still open, so the failure strikes
  // after locking, at the data file.
  if (std::string_view(path).find("mail") != std::string_view::npos && !std::string_view(path).ends_with("x")) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

// The failing mail file shows the order of writes. A divorce writes its notices first, so
// PLAYER.DAT is unchanged when the error is thrown; a marriage stores both records first, so they
// already name each other. Reordering either operation breaks this test.
TEST(Operations, ADivorceWritesNoticesBeforeRecordsAMarriageAfter) {
  for (bool divorce : {true, false}) {
    MarriageWorld w({kMale, kFemale});
    if (divorce) w.Marry(0, 1);
    w.Start(0);
    const std::string bytes = w.dir.ReadFile("PLAYER.DAT");
    {
      ScopedHostCalls restore;
      Host().open = MailOpenFails;
      EXPECT_THROW(divorce ? ApplyDivorce(w.s, w.m, RecordNumber(0), RecordNumber(1), DivorceCase::CurrentFromPlayer, NpcKind::None)
                           : MarryPlayers(w.s, w.m, RecordNumber(0), RecordNumber(1), ChangeCode::MarryUnmarried),
                   DosError);
    }
    if (divorce) {
      EXPECT_EQ(w.dir.ReadFile("PLAYER.DAT"), bytes);
    } else {
      EXPECT_EQ(w.MarriedTo(0), 1);
      EXPECT_EQ(w.MarriedTo(1), 0);
    }
    // The locks must be released even when the operation ends with an exception.
    EXPECT_TRUE(w.NoLockLeft());
  }
}

}  // namespace
}  // namespace korvax
