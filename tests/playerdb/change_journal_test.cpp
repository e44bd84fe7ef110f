/*
 * Tests the journal that accompanies a change to the game files, from its text format to what the
 * next start makes of it. A ChangeScope puts each write into Korvax.JNL before the game file
 * changes. A logged commit then adds a line to Korvax.LOG and files an image under Korvax.UND,
 * while a plain commit just removes the journal. If a journal is left over, SettleJournal compares
 * it with the game files and settles it, reports it as cut off or sets it aside; RollBackCutOff
 * takes a cut-off change back. Some tests run real scopes, others plant a journal made with
 * FormatChange.
 */
#include "playerdb/change_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include "dosfs/host_calls.h"
#include "dosfs/os_lock.h"
#include "playerdb/change_images.h"
#include "playerdb/change_log.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::RecordBytes;
using testing::TempGameDir;
using testing::TestSession;

using Kind = JournalEntry::Kind;

// A fixed time passed to every call that needs one, so that log lines can be compared exactly.
constexpr std::int64_t kNow = 1'000'000'000;

TEST(JournalFormat, EveryLineReadsBackAndATornTailEndsTheReading) {
  // Twelve bytes: the ten spelled out, the literal's own closing null, which the length of 11
  // takes in, and one more null. They include the space, the percent sign and the line ends that a
  // format made of lines and words has to escape.
  const std::string awkward = std::string("a b%c\r\n\x1A\x7F\xE9", 11) + std::string(1, '\0');
  JournalChange change{"17", "married `4Bob (#1) to Al%ice\r\n (#2)", {}};
  change.pid = 4242;
  change.host = "bbs host";
  change.started = kNow;
  // The entries cover each kind, with and without the optional parts. A missing before-image or
  // place must come back as missing, not as empty or 0, and the place 12345678901 is too large for
  // 32 bits.
  change.entries = {{Kind::Record, "PLAYER.DAT", 254, std::nullopt, std::string(236, '\xFF'), std::string(236, 'x')},
                    {Kind::Record, "player.dat", 3, std::nullopt, std::nullopt, std::string(236, 'y')},
                    {Kind::Append, "mail1.dat", 0, 12345678901ull, std::nullopt, awkward},
                    {Kind::Append, "LOGNOW.TXT", 0, std::nullopt, std::nullopt, ""},
                    {Kind::Create, "MARRAGE.DAT", 0, std::nullopt, std::nullopt, "1\r\n"},
                    {Kind::Delete, "Info.12", 0, std::nullopt, std::nullopt, ""}};
  JournalWriter writer;
  std::string text = writer.Header(change);
  // Element 0 is the end of the header, and each further one the end of an entry. The words and
  // the mark written after the second entry get no element, since they do not count as entries.
  std::vector<std::size_t> lineEnds{text.size()};
  for (std::size_t i = 0; i < change.entries.size(); ++i) {
    text += writer.Entry(change.entries[i]);
    lineEnds.push_back(text.size());
    if (i == 1) {
      text += writer.Words("#3 Bob: married to Alice (#2) \xE2\x98\xBA");
      text += writer.Complete();
    }
  }
  // One header, six entries, one line of words and one mark. The line feeds inside the description
  // and the entries must be escaped, or there would be more.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);

  const ReadJournal whole = ReadJournalText(text);
  ASSERT_EQ(whole.state, ReadJournal::State::Whole) << whole.damage;
  EXPECT_EQ(whole.change.id, "17");
  EXPECT_EQ(whole.change.pid, 4242);
  EXPECT_EQ(whole.change.host, "bbs host");
  EXPECT_EQ(whole.change.started, kNow);
  EXPECT_EQ(whole.change.description, change.description);
  EXPECT_EQ(whole.change.entries, change.entries);
  EXPECT_EQ(whole.change.complete, std::vector<std::size_t>{2});
  // No words had been written by the first entry, so the description stands in for them. At entry
  // 6 the latest words still hold, those written after entry 2.
  EXPECT_EQ(whole.change.WordsAt(1), change.description);
  EXPECT_EQ(whole.change.WordsAt(6), "#3 Bob: married to Alice (#2) \xE2\x98\xBA");
  EXPECT_EQ(FormatChange(whole.change), text) << "written again, the text is the same";
  // Cut anywhere, the text yields its whole lines: a line is written with
  // its line feed last, so one without it never reached the disk whole.
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    const ReadJournal read = ReadJournalText(text.substr(0, cut));
    if (cut < lineEnds[0]) {
      EXPECT_EQ(read.state, ReadJournal::State::Empty) << cut;
      continue;
    }
    ASSERT_EQ(read.state, ReadJournal::State::Whole) << cut << read.damage;
    // Counts the entry lines that end at or before the cut. For a cut inside the third entry, the
    // first larger end is element 3, and 3 - 0 - 1 leaves 2 entries; a cut exactly at the end of
    // the first entry gives 1.
    const std::size_t entries = std::upper_bound(lineEnds.begin() + 1, lineEnds.end(), cut) - lineEnds.begin() - 1;
    EXPECT_EQ(read.change.entries.size(), entries) << cut;
  }
  EXPECT_EQ(ReadJournalText("").state, ReadJournal::State::Empty);
  EXPECT_EQ(ReadJournalText("korvax-ch").state, ReadJournal::State::Empty);
}

// A command journals each write before it is made, and that write's words
// and mark of a whole change with it, so that the journal on the disk holds
// all the change has written whenever the game file is written.
TEST(ChangeJournal, EveryWriteIsOnTheDiskBeforeItsGameFileChanges) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea")});
  LoadCurrentPlayer(s);
  // Static, because the replacement host calls below are lambdas without captures and can reach
  // nothing local. The values are set again on each run, since statics keep theirs if the test is
  // repeated.
  static TempGameDir* game;
  static std::vector<std::size_t> journalled;
  // Whether the journal's bytes, and its name in the directory, had been
  // synced when a game file was written; the game writes made without.
  static bool journalSynced, nameSynced;
  static int writesBeforeSync;
  game = &dir;
  journalled.clear();
  journalSynced = true;
  // The journal has no unsynced bytes yet, so its flag starts as true; its name in the directory
  // does not exist yet, so this one starts as false.
  nameSynced = false;
  writesBeforeSync = 0;
  static auto realWrite = Host().write;
  static auto realSync = Host().fsync;
  // Must be taken before the replacements are installed: a replacement that found itself here
  // would call itself without end.
  realWrite = Host().write;
  realSync = Host().fsync;
  ScopedHostCalls restore;
  // A host call gets just a descriptor, so the file's name is looked up through /proc, which ties
  // this test to Linux.
  static auto opened = [](int fd) { return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)); };
  // Each write of a game file: how many writes the journal held then.
  Host().write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    std::string link = opened(fd).filename().string();
    // Every write to the journal makes it unsynced again until the next fsync of that file, so one
    // sync at the start would not satisfy the check.
    if (link == "Korvax.JNL") journalSynced = false;
    if (link == "PLAYER.DAT" || link == "mail0.dat") {
      // Reads the journal as it is at this moment, before the game file's own write is passed on
      // below.
      const ReadJournal read = ReadJournalText(game->ReadFile("Korvax.JNL"));
      journalled.push_back(read.change.entries.size());
      if (!journalSynced || !nameSynced) ++writesBeforeSync;
    }
    return realWrite(fd, b, n);
  };
  Host().fsync = [](int fd) {
    const std::filesystem::path link = opened(fd);
    if (link.filename() == "Korvax.JNL") journalSynced = true;
    // Syncing a file does not make its name last; the directory has to be synced as well. The
    // comparison is by file identity, so the spelling of the path does not matter.
    if (std::filesystem::equivalent(link, game->Path())) nameSynced = true;
    return realSync(fd);
  };
  {
    ChangeScope change(s, "a command", ChangeScope::Whole::AfterEachWrite);
    // Called with the change as it stands so far, so the words after the second save are "words
    // 2".
    change.DescribeWith([](const JournalChange& w) { return "words " + std::to_string(w.entries.size()); });
    for (int gems : {6, 7}) {
      s.CurrentPlayer.Set(field::Gems, gems);
      SaveCurrentPlayer(s);
    }
    const ReadJournal read = ReadJournalText(dir.ReadFile("Korvax.JNL"));
    EXPECT_EQ(read.change.complete, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(read.change.WordsAt(2), "words 2");
    // A second record, and then a notice: the change is whole again only
    // once it is done.
    PlayerRecord bea, beaBase;
    ReadPlayerRecord(s, 1, bea);
    beaBase = bea;
    bea.Set(field::Gems, 8);
    WritePlayerRecord(s, RecordNumber(1), bea, beaBase);
    // Joins the change already open: its notice becomes entry 4 of the same journal, and its own
    // description does not show in the image.
    ChangeScope inner(s, "Clean Slate reset 1 of Al (#0)");
    AppendLines(s, dir.GamePath() + "mail0.dat", {"news"});
    // Returns the number given to the change, 1 in a new directory. The same number names the
    // image 1.IMG and starts the text of the log line after the time.
    EXPECT_EQ(change.CommitLogged("#0 Al: the change", kNow), 1u);
  }
  // The n-th game write must find n entries, its own among them. Journaling after the write would
  // give 0, 1, 2, 3.
  EXPECT_EQ(journalled, (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_EQ(writesBeforeSync, 0) << "a game file was written before the journal was synced";
  EXPECT_FALSE(dir.Exists("Korvax.JNL"));
  const ReadJournal image = ReadJournalText(dir.ReadFile("Korvax.UND/1.IMG"));
  ASSERT_EQ(image.state, ReadJournal::State::Whole);
  ASSERT_EQ(image.change.entries.size(), 4u);
  EXPECT_EQ(image.change.entries[2].record, 1u);
  EXPECT_EQ(RecordImage(image.change.entries[2].bytes).Get(field::Gems), 8);
  // Entry 3 wrote a second player's record and has no mark, since the change could not count as
  // whole there; the commit sets the mark at entry 4.
  EXPECT_EQ(image.change.complete, (std::vector<std::size_t>{1, 2, 4})) << "whole again only when done";
  EXPECT_EQ(image.change.WordsAt(4), "#0 Al: the change");
  EXPECT_EQ(image.change.pid, ThisProcess().pid);
  EXPECT_TRUE(dir.ReadFile("Korvax.LOG").ends_with("  1  #0 Al: the change\r\n"));
}

TEST(ChangeJournal, ACommittedChangeOrOneWithoutWritesLeavesNoJournal) {
  TempGameDir dir;
  TestSession t(dir);
  dir.WritePlayers({MakePlayer("Al")});
  {
    // Closed without a write and without a commit, the scope must not even have created the
    // journal.
    ChangeScope nothing(t.session, "nothing written");
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"});
  ChangeScope change(t.session, "one save");
  {
    ChangeScope inner(t.session, "joins the outer change");
    SaveCurrentPlayer(t.session);
    // Does not end the change: the journal is still there afterwards, under the outer description,
    // and goes only with the outer commit.
    inner.Commit();
  }
  EXPECT_EQ(ReadJournalText(dir.ReadFile("Korvax.JNL")).change.description, "one save");
  change.Commit();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"});
}

// A change that stopped, then the game went on: the rollback takes back
// only what still is as the change left it, and says so in the log.
TEST(ChangeJournal, RollBackKeepsWhatTheGameChangedSince) {
  TempGameDir dir;
  TestSession t(dir);
  Session& s = t.session;
  dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea")});
  dir.WriteFile("mail0.dat", "old\r\n");
  dir.WriteFile("mail1.dat", "old\r\n");
  dir.WriteFile("MARBARD.DAT", "1\r\n");
  // The exception leaves the scope without a commit, which stands for a program that stopped
  // midway: the writes stay in the game files and the journal stays beside them.
  try {
    ChangeScope change(s, "a test change");
    for (int n : {0, 1}) {
      PlayerRecord base = dir.ReadPlayer(n);
      PlayerRecord p = base;
      // Each is married to the other: record 0 gets 1, and record 1 gets 0.
      p.Set(field::MarriedTo, 1 - n);
      p.Set(field::Charm, 99);
      WritePlayerRecord(s, static_cast<RecordNumber>(n), p, base);
    }
    // One write for each situation the rollback must tell apart: a notice that stays last in its
    // file, one the game will write after, one that creates its file, a file created and a file
    // deleted.
    AppendLines(s, dir.GamePath() + "mail0.dat", {"ours"});
    AppendLines(s, dir.GamePath() + "mail1.dat", {"ours"});
    AppendLines(s, dir.GamePath() + "mail2.dat", {"ours"});
    CreateNewFile(s, dir.GamePath() + "MARRAGE.DAT", "0\r\n");
    DeleteFileIfPresent(s, dir.GamePath() + "MARBARD.DAT");
    throw std::runtime_error("stopped");
  } catch (const std::runtime_error&) {
  }
  // The game: Bea's charm and mail1.dat move on, MARRAGE.DAT is rewritten.
  PlayerRecord bea = dir.ReadPlayer(1);
  // Only the charm moves on; the marriage stays as the change left it. The record is thus partly
  // the game's and partly the change's, and the rollback has to go field by field.
  bea.Set(field::Charm, 50);
  // Writes the whole file, so the first player is read back and written as he stands, still with
  // the values of the change.
  dir.WritePlayers({dir.ReadPlayer(0), bea});
  dir.WriteFile("mail1.dat", dir.ReadFile("mail1.dat") + "game\r\n");
  dir.WriteFile("MARRAGE.DAT", "1\r\n");

  const JournalSettlement found = SettleJournal(s, kNow, false);
  // Part of the writes are still visible and part are not, so the journal can be neither completed
  // nor dropped, and is reported for a decision.
  ASSERT_EQ(found.kind, JournalSettlement::Kind::CutOff);
  EXPECT_EQ(found.cutOff.description, "a test change");
  RollBackCutOff(s, kNow);
  EXPECT_EQ(dir.ReadPlayer(0), MakePlayer("Al"));
  PlayerRecord expected = MakePlayer("Bea");
  expected.Set(field::Charm, 50);
  // The marriage is taken back, while the charm stays at the game's 50 and returns neither to its
  // first value nor to 99.
  EXPECT_EQ(dir.ReadPlayer(1), expected);
  EXPECT_EQ(dir.ReadFile("mail0.dat"), "old\r\n");
  // The notice stays, because the game's line now follows it. In mail0.dat it was still the end of
  // the file and could be cut off.
  EXPECT_EQ(dir.ReadFile("mail1.dat"), "old\r\nours\r\ngame\r\n");
  // The change had created this file, so it goes altogether and does not stay behind empty.
  EXPECT_FALSE(dir.Exists("mail2.dat"));
  // The file no longer holds the "0" the change created it with, so it counts as the game's and is
  // not deleted.
  EXPECT_EQ(dir.ReadFile("MARRAGE.DAT"), "1\r\n");
  EXPECT_EQ(dir.ReadFile("MARBARD.DAT"), "1\r\n");
  EXPECT_FALSE(dir.Exists("Korvax.JNL"));
  EXPECT_EQ(dir.ReadFile("Korvax.LOG"), LogTime(kNow) + "  1  rolled back change 1: a test change\r\n");
  // The rollback removed the journal, so a second look finds nothing left to settle.
  EXPECT_EQ(SettleJournal(s, kNow, false).kind, JournalSettlement::Kind::Settled);
}

// Killed after the last write of a change, or before its first: the game
// files show the change whole, or not at all, and the next start settles it
// without a question: logged as recovered, or gone without a trace. Killed
// after its line, only the image was left to file.
TEST(ChangeJournal, AJournalTheGameFilesShowWholeOrNotAtAllIsSettledWithoutAQuestion) {
  struct Case {
    const char* what;
    // Whether the player file already holds the after-image, as if the program was killed after
    // the write, or still the before-image.
    bool recordWritten;
    bool logged;
    std::string log;  // the line after the time
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"written, not logged", true, false, "  1  #0 Al: Gems 5 -> 7 (recovered)", {"Korvax.LOG", "Korvax.UND"}},
      {"logged, image not filed", true, true, "  1  #0 Al: Gems 5 -> 7", {"Korvax.LOG", "Korvax.UND"}},
      {"not written", false, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameDir dir;
    TestSession t(dir);
    const PlayerRecord al = MakePlayer("Al");
    PlayerRecord rich = al;
    rich.Set(field::Gems, 7);
    dir.WritePlayers({c.recordWritten ? rich : al});
    JournalChange change{"1", "", {{Kind::Record, "PLAYER.DAT", 0, std::nullopt, RecordBytes(al), RecordBytes(rich)}}};
    change.pid = 1;
    change.host = "h";
    change.words = {{1, "#0 Al: Gems 5 -> 7"}};
    // The mark after entry 1 says that this single write is the whole change, so files that show
    // it can be settled as complete.
    change.complete = {1};
    dir.WriteFile("Korvax.JNL", FormatChange(change));
    if (c.logged) dir.WriteFile("Korvax.LOG", LogTime(kNow) + "  1  #0 Al: Gems 5 -> 7\r\n");
    const JournalSettlement settled = SettleJournal(t.session, kNow, false);
    EXPECT_EQ(settled.kind, JournalSettlement::Kind::Settled);
    // Only a change that had to be recovered is announced; one already logged, or never written,
    // is settled silently.
    EXPECT_EQ(settled.notices.size(), c.recordWritten && !c.logged ? 1u : 0u);
    // Settling must not touch the record in either direction: a finished write stays, and one not
    // made is not made now.
    EXPECT_EQ(dir.ReadPlayer(0), c.recordWritten ? rich : al);
    EXPECT_EQ(testing::GameEntries(dir), std::vector<std::string>{"PLAYER.DAT"});
    std::vector<std::string> store;
    for (const std::string& name : dir.Entries()) {
      if (testing::IsStoreFile(name)) store.push_back(name);
    }
    EXPECT_EQ(store, c.entries);
    if (c.log.empty()) continue;
    // Compares the whole log, so a change that was already logged must not get a second line.
    EXPECT_EQ(dir.ReadFile("Korvax.LOG"), LogTime(kNow) + c.log + "\r\n");
    EXPECT_EQ(ReadJournalText(dir.ReadFile("Korvax.UND/1.IMG")).change.entries, change.entries);
  }
}

// The journal says where in its file a notice went; a place past the file's
// end, however far (up to the last 64-bit one), holds no notice of the
// change, which then shows none of its writes and goes without a trace.
TEST(ChangeJournal, ANoticePlacedPastItsFilesEndIsOneNotWritten) {
  // The file holds 6 bytes, so 7 is just past its end. For the largest value, adding the notice's
  // 2 bytes would wrap around to 1, which looks like a place inside the file; the comparison must
  // not be fooled by that.
  for (std::uint64_t length : {std::uint64_t{7}, std::numeric_limits<std::uint64_t>::max()}) {
    SCOPED_TRACE(length);
    TempGameDir dir;
    TestSession t(dir);
    dir.WritePlayers({MakePlayer("Al")});
    dir.WriteFile("LOGNOW.TXT", "news\r\n");
    JournalChange change{"1", "", {{Kind::Append, "LOGNOW.TXT", 0, length, std::nullopt, "ab"}}};
    change.pid = 1;
    change.host = "h";
    change.complete = {1};
    dir.WriteFile("Korvax.JNL", FormatChange(change));
    EXPECT_EQ(SettleJournal(t.session, kNow, false).kind, JournalSettlement::Kind::Settled);
    // Neither a log nor an image appears, since a change that wrote nothing leaves nothing to
    // undo.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "PLAYER.DAT"}));
    EXPECT_EQ(dir.ReadFile("LOGNOW.TXT"), "news\r\n");
  }
}

// A journal or an undo image that is damaged, foreign or of an older format
// is never applied: it is set aside with a word of what was wrong, and no
// byte of a game file changes.
TEST(ChangeJournal, ADamagedOrForeignJournalOrImageIsSetAsideAndNeverApplied) {
  const PlayerRecord al = MakePlayer("Al");
  PlayerRecord other = al;
  other.SetText(field::Nickname, "Mallory");
  other.Set(field::Gems, 9999);
  // Shapes the change before it is formatted, so the text is well formed and its checksum fits.
  // Such a case must be refused for what it says, not for a damaged line.
  auto change = [&](std::function<void(JournalChange&)> shape) {
    JournalChange c{"1", "a change",
                    {{Kind::Record, "PLAYER.DAT", 0, std::nullopt, RecordBytes(al), RecordBytes(other)}}};
    c.pid = 1;
    c.host = "h";
    shape(c);
    return FormatChange(c);
  };
  // Flips the lowest bit of one byte in the finished text, so that the content and its checksum no
  // longer agree.
  auto flipped = [](std::string text, std::size_t at) {
    text[at] = static_cast<char>(text[at] ^ 1);
    return text;
  };
  struct Case {
    const char* what;
    // Goes into the file unchanged, once as a journal and once as an image.
    std::string text;
    // A part of the expected message; it is searched for, so the words around it may differ
    // between a journal and an image.
    std::string damage;
    // Prepares the directory after the player file is written and before the text is read. Most
    // cases need nothing, hence the empty default.
    std::function<void(TempGameDir&)> plant = [](TempGameDir&) {};
    // An image of an old change is as old as its change.
    bool journalOnly = false;
  };
  const std::string good = change([](JournalChange&) {});
  // From damaged bytes the cases go on to names, kinds of write, sizes and places the game's files
  // do not allow, then to files that are no ordinary ones, and last to texts of another format or
  // age. In the case of age, the log already holds change 5 while the journal is change 1.
  const std::vector<Case> cases = {
      {"a flipped bit in a before-image", flipped(good, good.find("record") + 40), "checksum does not match"},
      {"a flipped bit in the checksum", flipped(good, good.size() - 3), "checksum does not match"},
      {"a path outside", change([](JournalChange& c) { c.entries[0].path = "../PLAYER.DAT"; }),
       "which is not one of the game's files"},
      {"an absolute path", change([](JournalChange& c) { c.entries[0].path = "/etc/passwd"; }),
       "which is not one of the game's files"},
      {"another name", change([](JournalChange& c) { c.entries[0].path = "Korvax.CFG"; }),
       "which is not one of the game's files"},
      {"news written as a record", change([](JournalChange& c) { c.entries[0].path = "LOGNOW.TXT"; }),
       "which holds no records"},
      {"the player file deleted", change([&](JournalChange& c) {
         c.entries = {{Kind::Delete, "PLAYER.DAT", 0, std::nullopt, std::nullopt, RecordBytes(al)}};
       }),
       "other than record by record"},
      {"a wrong length", change([](JournalChange& c) { c.entries[0].bytes.pop_back(); }), "235 bytes, not 236"},
      {"a record past the end", change([](JournalChange& c) { c.entries[0].record = 3; }),
       "past the end of PLAYER.DAT"},
      {"a directory as the record file", good, "PLAYER.DAT is no file to write: it is a directory",
       [](TempGameDir& d) {
         // The records are moved aside and not deleted, so that the end of the test can still
         // compare them.
         std::filesystem::rename(d.File("PLAYER.DAT"), d.File("saved"));
         std::filesystem::create_directory(d.File("PLAYER.DAT"));
       }},
      {"a link as a notice file",
       change([](JournalChange& c) {
         c.entries = {{Kind::Append, "MAIL3.DAT", 0, 0, std::nullopt, "notice\r\n"}};
       }),
       "MAIL3.DAT is no file to write: it is a symbolic link",
       [](TempGameDir& d) {
         // Something written through the link would change this file, which lies behind a name the
         // game does not use.
         d.WriteFile("saved", "outside\r\n");
         std::filesystem::create_symlink(d.File("saved"), d.File("MAIL3.DAT"));
       }},
      {"an old format", "korvax-change 1 7 marriage\nrecord /x/PLAYER.DAT 0 - " + std::string(472, 'a') + "\n",
       "older Korvax (format 1)"},
      {"a change the log has passed", good, "older than the log's last",
       [](TempGameDir& d) { d.WriteFile("Korvax.LOG", LogTime(kNow) + "  5  #0 Al: Gems 5 -> 6\r\n"); }, true},
      {"a foreign file", "#!/bin/sh\nrm -rf /\n", "not a journal of Korvax"},
  };
  for (bool image : {false, true}) {
    for (const Case& c : cases) {
      if (image && c.journalOnly) continue;
      SCOPED_TRACE(std::string(image ? "image: " : "journal: ") + c.what);
      TempGameDir dir;
      TestSession t(dir);
      dir.WritePlayers({al});
      c.plant(dir);
      // Read after the planting, because one case brings its own log; the last check compares
      // against this state.
      const std::string log = dir.Exists("Korvax.LOG") ? dir.ReadFile("Korvax.LOG") : "";
      std::string said;
      if (image) {
        std::filesystem::create_directory(dir.File("Korvax.UND"));
        dir.WriteFile("Korvax.UND/1.IMG", c.text);
        const StoredImage read = ReadUndoImage(t.store, 1, kNow);
        EXPECT_FALSE(read.change);
        said = read.problem;
        EXPECT_FALSE(dir.Exists("Korvax.UND/1.IMG"));
        const std::vector<std::string> aside = dir.Entries("Korvax.UND");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].starts_with("1.IMG.damaged-")) << aside[0];
        // Only the name changes when a file is set aside; the bytes stay as they were found.
        EXPECT_EQ(dir.ReadFile("Korvax.UND/" + aside[0]), c.text);
      } else {
        dir.WriteFile("Korvax.JNL", c.text);
        const JournalSettlement settled = SettleJournal(t.session, kNow, false);
        EXPECT_EQ(settled.kind, JournalSettlement::Kind::Settled);
        ASSERT_EQ(settled.notices.size(), 1u);
        said = settled.notices[0];
        EXPECT_FALSE(dir.Exists("Korvax.JNL"));
        std::vector<std::string> entries = dir.Entries();
        // Counted by prefix, because the rest of the name is not fixed here. Exactly one file must
        // have been set aside.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& n) { return n.starts_with("Korvax.JNL.damaged-"); }),
                  1);
      }
      EXPECT_NE(said.find(c.damage), std::string::npos) << said;
      EXPECT_NE(said.find("set aside"), std::string::npos) << said;
      // In one case PLAYER.DAT is a directory and cannot be read as records; the moved file is
      // checked below instead.
      if (std::filesystem::is_regular_file(dir.File("PLAYER.DAT"))) {
        EXPECT_EQ(dir.ReadPlayers(), std::vector<PlayerRecord>{al});
      }
      if (dir.Exists("saved") && std::filesystem::is_regular_file(dir.File("saved"))) {
        // The name is used by two cases: it holds the link's target in one and the moved player
        // file in the other, so either content counts as unchanged.
        EXPECT_TRUE(dir.ReadFile("saved") == "outside\r\n" || dir.ReadFile("saved") == RecordBytes(al));
      }
      EXPECT_EQ(dir.Exists("Korvax.LOG") ? dir.ReadFile("Korvax.LOG") : "", log) << "nothing logged";
    }
  }
}

}  // namespace
}  // namespace korvax
