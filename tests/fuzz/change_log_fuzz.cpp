// The change log Korvax.LOG of any content, read as `korvax history`,
// `korvax undo` and every change read it: from its start a block at a time,
// from its end a block at a time, its last lines, and its last ID. Both
// directions see the same lines; the next change's line is appended after
// all of them, on a line of its own, and reads back as written. The log of
// an older Korvax in the start directory is then moved in as the first run
// does it: every line of both logs is kept, the move is logged, and it is
// done once.
//
// Input: the game's log, the words of one more change, the older log; the
// last two may be left out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "playerdb/change_log.h"
#include "playerdb/store_move.h"

namespace korvax {
namespace {

using fuzz::Require;

constexpr std::int64_t kNow = 1'000'000'000;

std::vector<std::string> Forward(const ChangeStore& store) {
  std::vector<std::string> lines;
  ScanLog(store, [&](const LogLine& l) { lines.push_back(l.line); });
  return lines;
}

void RequireParsed(const LogLine& parsed) {
  Require(ParseLogLine(parsed.line).line == parsed.line, "a line did not parse to itself");
  if (parsed.id) Require(parsed.line.ends_with(parsed.text), "a line's words are not its end");
}

}  // namespace
}  // namespace korvax

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  const auto parts = fuzz::Parts(data, size, 3);
  const std::string log = *parts[0];

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  dir.WriteFile("Korvax.LOG", log);
  fuzz::FuzzSession t(dir);
  const ChangeStore& store = t.store;

  const std::vector<std::string> forward = Forward(store);
  std::vector<std::string> backward;
  ScanLogBackward(store, [&](const LogLine& l) {
    RequireParsed(l);
    backward.push_back(l.line);
    return true;
  });
  std::reverse(backward.begin(), backward.end());
  Require(forward == backward, "the log read from its end is not the log read from its start");
  for (std::size_t count : {std::size_t{1}, std::size_t{3}, forward.size() + 1}) {
    std::vector<std::string> last;
    for (const LogLine& l : LastLogLines(store, count)) last.push_back(l.line);
    const std::size_t from = forward.size() - std::min(count, forward.size());
    Require(last == std::vector<std::string>(forward.begin() + static_cast<std::ptrdiff_t>(from), forward.end()),
            "the last lines of the log are not its end");
  }

  const LogEnd end = ReadLogEnd(store);
  Require(end.ended == (log.empty() || log.ends_with('\n')), "the log's end was misread");
  std::optional<std::string> lastWithId;
  for (const std::string& line : forward) {
    if (ParseLogLine(line).id) lastWithId = line;
  }
  Require((end.last ? std::optional(end.last->line) : std::nullopt) == lastWithId,
          "the log's last change is not its last line with an ID");

  // No change follows the last ID a change may have.
  if (end.LastId() >= 999'999'999) return 0;
  // The next change's words never hold a line end or start with a blank.
  std::string words = parts[1].value_or("New Day");
  words.erase(std::remove_if(words.begin(), words.end(), [](char c) { return c == '\r' || c == '\n'; }), words.end());
  words.erase(0, words.find_first_not_of(' ') == std::string::npos ? words.size() : words.find_first_not_of(' '));
  const std::uint32_t id = end.LastId() + 1;
  AppendLogLine(store, end, id, words, kNow);
  const std::vector<std::string> after = Forward(store);
  Require(after.size() == forward.size() + 1 && std::equal(forward.begin(), forward.end(), after.begin()),
          "appending a line changed the lines before it");
  const LogEnd appended = ReadLogEnd(store);
  Require(appended.ended && appended.last && appended.last->id == id && appended.last->text == words,
          "the line appended does not read back as written");
  Require(fuzz::FilesIn(dir.Path(), false).empty(), "reading the change log wrote a game file");
  if (!parts[2]) return 0;

  dirs.start.WriteFile("Korvax.LOG", *parts[2]);
  const fuzz::InDirectory start(dirs.start.Path());
  const std::vector<std::string> older = Forward(ChangeStore(""));
  OpenChangeStore(t.store, kNow);
  const std::vector<std::string> merged = Forward(store);
  Require(!dirs.start.Exists("Korvax.LOG"), "the older log was not moved in");
  // A log whose move was logged already is not merged again.
  Require(merged == after || (merged.size() == after.size() + older.size() + 1 &&
                              ParseLogLine(merged.back()).text.starts_with(kMovedIn)),
          "moving the older log in lost a line, or did not log the move");
  Require(OpenChangeStore(t.store, kNow).empty() && Forward(store) == merged, "the older log was moved in twice");
  Require(fuzz::FilesIn(dir.Path(), false).empty(), "moving the older log in wrote a game file");
  return 0;
}
