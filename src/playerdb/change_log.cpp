/*
 * Turns the change log's text into parsed lines and adds new ones to its end. Backward reads go
 * through one class that fetches the file in blocks from its tail, while the forward scan does its
 * own block reading; both hand each line to the same parser. An append needs the result of
 * ReadLogEnd, so a caller reads the end first and appends before anything else alters the log, or
 * the line end put in front of the new line could be wrong.
 */
#include "playerdb/change_log.h"

#include <chrono>
#include <ctime>

#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"
#include "session/numbers.h"

namespace korvax {
namespace {

// Enough for a few lines a read; a change reads one block of the log.
constexpr std::size_t kBlock = 4096;

std::string_view WithoutCr(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The log's lines from its end back: the bytes not yet handed out are kept
// from the last block read, so memory stays at a block and a line.
class BackwardLines {
 public:
  explicit BackwardLines(const std::string& path) {
    if (!DosFileExists(path)) return;
    file_.emplace(path);
    at_ = file_->Size();
    if (at_ == 0) return;
    Fill();
    ended_ = pending_.ends_with('\n');
    endsWithCr_ = pending_.ends_with('\r');
    // The final LF ends the last line rather than starting another; left in, the first Previous()
    // would give an empty line.
    if (ended_) pending_.pop_back();
  }

  bool Ended() const { return ended_; }
  bool EndsWithCr() const { return endsWithCr_; }

  // The line before the last one given, without its line end; none at the
  // start of the file.
  std::optional<std::string> Previous() {
    if (!file_ || (pending_.empty() && at_ == 0 && done_)) return std::nullopt;
    // A line may span blocks, so blocks are put in front until an LF turns up or the file's start
    // is reached.
    std::size_t newline;
    while ((newline = pending_.rfind('\n')) == std::string::npos && at_ > 0) Fill();
    std::string line;
    if (newline == std::string::npos) {
      line = std::move(pending_);
      pending_.clear();
      done_ = true;
    } else {
      line = pending_.substr(newline + 1);
      pending_.resize(newline);
    }
    return std::string(WithoutCr(line));
  }

 private:
  void Fill() {
    // A log of 10000 bytes is read as 5904 to 10000, then 1808 to 5904, then 0 to 1808.
    const std::uint64_t from = at_ > kBlock ? at_ - kBlock : 0;
    pending_.insert(0, file_->ReadAt(from, static_cast<std::size_t>(at_ - from)));
    at_ = from;
  }

  std::optional<InputFile> file_;
  // File offset of the first byte in pending_; everything before it is still unread.
  std::uint64_t at_ = 0;
  std::string pending_;
  // Stays true for a missing or empty log, so the first line appended gets no line end before it.
  bool ended_ = true;
  bool endsWithCr_ = false;
  // Tells an empty first line still to be given from a file already used up, as both leave
  // pending_ empty with at_ at 0.
  bool done_ = false;
};

}  // namespace

std::int64_t ClockNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string LogTime(std::int64_t secondsSince1970) {
  const auto t = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// "<date> <time>  <ID>  <text>": the ID is the third word.
LogLine ParseLogLine(std::string_view line) {
  LogLine logged{std::nullopt, {}, std::string(line)};
  std::string_view rest = line;
  // Steps over the date and the time, with any run of blanks after each. A line with too few
  // blanks returns early, with no ID and empty text but its whole line kept.
  for (int word = 0; word < 2; ++word) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return logged;
    rest.remove_prefix(blank);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  }
  const std::size_t end = std::min(rest.find(' '), rest.size());
  logged.id = ParseDecimal<std::uint32_t>(rest.substr(0, end));
  rest.remove_prefix(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  logged.text = std::string(rest);
  return logged;
}

void ScanLogBackward(const ChangeStore& store, const std::function<bool(const LogLine&)>& visit) {
  BackwardLines lines(store.LogFile());
  while (std::optional<std::string> line = lines.Previous()) {
    if (line->empty()) continue;
    if (!visit(ParseLogLine(*line))) return;
  }
}

void ScanLog(const ChangeStore& store, const std::function<void(const LogLine&)>& visit) {
  if (!DosFileExists(store.LogFile())) return;
  InputFile file(store.LogFile());
  std::string pending;
  // Moves on by the bytes actually read and stops at an empty block; an unfinished line waits in
  // pending for the next one.
  for (std::uint64_t at = 0;;) {
    std::string block = file.ReadAt(at, 16 * kBlock);
    at += block.size();
    pending += block;
    std::size_t start = 0;
    for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1) {
      const std::string_view line = WithoutCr(std::string_view(pending).substr(start, newline - start));
      if (!line.empty()) visit(ParseLogLine(line));
    }
    pending.erase(0, start);
    if (block.empty()) break;
  }
  // What is left after the last LF is a line without its line end, and is visited too.
  if (!WithoutCr(pending).empty()) visit(ParseLogLine(WithoutCr(pending)));
  file.Close();
}

std::vector<LogLine> LastLogLines(const ChangeStore& store, std::size_t count) {
  std::vector<LogLine> lines;
  // The visitor stores a line before it compares, so a count of 0 would otherwise return one line.
  if (count == 0) return lines;
  ScanLogBackward(store, [&](const LogLine& line) {
    lines.push_back(line);
    return lines.size() < count;
  });
  return {lines.rbegin(), lines.rend()};
}

LogEnd ReadLogEnd(const ChangeStore& store) {
  BackwardLines lines(store.LogFile());
  LogEnd end;
  end.ended = lines.Ended();
  end.endsWithCr = lines.EndsWithCr();
  while (std::optional<std::string> line = lines.Previous()) {
    LogLine parsed = ParseLogLine(*line);
    // Lines without an ID are passed over, so the newest numbered line is found even behind
    // foreign text.
    if (!parsed.id) continue;
    end.last = std::move(parsed);
    break;
  }
  return end;
}

std::string LogLineText(std::string_view time, std::uint32_t id, std::string_view text) {
  return std::string(time) + "  " + std::to_string(id) + "  " + std::string(text) + std::string(kLogLineEnd);
}

void AppendLogLine(const ChangeStore& store, const LogEnd& end, std::uint32_t id, const std::string& text,
                   std::int64_t now) {
  const std::string line = LogLineText(LogTime(now), id, text);
  // After "...text\r" only the LF is added, after "...text" both CR and LF; the mend and the new
  // line go out in one append.
  const std::string_view mend = end.ended ? "" : end.endsWithCr ? "\n" : kLogLineEnd;
  DosAppend(store.LogFile(), std::string(mend) + line, true);
}

}  // namespace korvax
