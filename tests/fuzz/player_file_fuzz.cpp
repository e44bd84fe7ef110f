// PLAYER.DAT of any size and content, read as the editor and the command
// line read it: the record count (whole records only, the 255 served), each
// record into the session's buffers, the main screen drawn from one, a read
// past the end, and `check`, `list` and `show` over the file. None of them
// writes a game file or leaves a lock behind.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "editor/main_screen.h"
#include "fuzz/fuzz_support.h"
#include "dosfs/dos_error.h"
#include "playerdb/record_access.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

using fuzz::Require;

void RequireRecordAsOnDisk(const PlayerRecord& record, const std::string& bytes, std::size_t n) {
  const std::string read(record.Raw().begin(), record.Raw().end());
  Require(read == bytes.substr(n * kPlayerRecordSize, kPlayerRecordSize),
          "record " + std::to_string(n) + " was not read as the file holds it");
  for (const RecordField& f : kRecordFields) {
    if (f.IsText()) Require(record.Text(f.text).size() <= f.text.maxLength, std::string(f.name) + " is longer than its field");
  }
}

// A command of the command line on the game directory: its status, with
// its standard output parsed when it is JSON.
int RunCommand(const testing::TempGameDir& dir, std::vector<std::string> args, bool json) {
  args.insert(args.begin(), {"--dir", dir.Path().string()});
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCommandLine(args, out, err, 1'000'000'000).exitStatus.value_or(-1);
  Require(status != kExitSoftware, args[2] + " ended with an internal error: " + err.str());
  if (json && status < kExitUsage) {
    Require(nlohmann::json::accept(out.str()), args[2] + " --json wrote no JSON document");
  }
  return status;
}

}  // namespace
}  // namespace korvax

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  dir.WriteFile("PLAYER.DAT", bytes);
  fuzz::FuzzSession t(dir);
  Session& s = t.session;
  const fuzz::InDirectory start(dirs.start.Path());
  const fuzz::Files before = fuzz::FilesIn(dir.Path(), false);

  const std::size_t whole = size / kPlayerRecordSize;
  const std::size_t served = std::min<std::size_t>(whole, kMaxRecords);
  Require(RecordsInFile(s) == (whole & 0xFFFF), "the record count is not the number of whole records");
  Require(EditableRecords(s) == served, "the records served are not the whole records up to 255");

  // The first and the last record served, as paging reaches them.
  for (std::size_t n : {std::size_t{0}, served - 1}) {
    if (n >= served) continue;
    s.CurrentIndex = RecordNumber::Wrapping(static_cast<std::int64_t>(n));
    LoadCurrentPlayer(s);
    Require(s.LoadedRecordCount == served, "LoadedRecordCount is not the number of records served");
    RequireRecordAsOnDisk(s.CurrentPlayer, bytes, n);
    const PlayerRecord shown = s.CurrentPlayer;
    Require(!FollowPlayerFile(s) && s.CurrentPlayer == shown, "an unchanged file was taken for a changed one");
    DrawEditorScreen(s);
  }
  // A MarriedTo may name a record past those served: it is read all the same.
  if (whole > kMaxRecords) {
    PlayerRecord far;
    ReadPlayerRecord(s, kMaxRecords, far);
    RequireRecordAsOnDisk(far, bytes, kMaxRecords);
  }
  try {
    PlayerRecord past;
    ReadPlayerRecord(s, static_cast<std::int32_t>(whole), past);
    fuzz::Fail("a read past the last whole record did not fail");
  } catch (const DosError& e) {
    Require(e.Code() == dos::kReadError, "a read past the end is not a read error");
  }

  const int check = RunCommand(dir, {"check", "--json"}, true);
  Require(check == kExitDone || check == kExitFindings, "check did not end with its findings");
  Require(check == kExitFindings || (size % kPlayerRecordSize == 0 && whole <= kMaxRecords),
          "check found nothing in a file of odd size or more than 255 records");
  Require(RunCommand(dir, {"list", "--json"}, true) == kExitDone, "list failed on a file it can read");
  if (served > 0) Require(RunCommand(dir, {"show", "0"}, false) == kExitDone, "show 0 failed on a file that has it");

  Require(fuzz::FilesIn(dir.Path(), false) == before, "reading the player file changed the game directory");
  return 0;
}
