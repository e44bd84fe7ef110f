#include "playerdb/change_log.h"

#include <charconv>
#include <ctime>

#include "platform/dos_files.h"
#include "platform/host_paths.h"
#include "playerdb/lock_file.h"

namespace korvax {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::optional<std::uint32_t> Decimal(std::string_view text) {
  std::uint32_t n = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// "<date> <time>  <ID>  <text>": the ID is the third word.
LogLine ParseLine(std::string_view line) {
  LogLine logged{std::nullopt, {}, std::string(line)};
  std::string_view rest = line;
  for (int word = 0; word < 2; ++word) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return logged;
    rest.remove_prefix(blank);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  }
  const std::size_t end = std::min(rest.find(' '), rest.size());
  logged.id = Decimal(rest.substr(0, end));
  rest.remove_prefix(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  logged.text = std::string(rest);
  return logged;
}

std::vector<LogLine> ParseLog(std::string_view text) {
  std::vector<LogLine> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) lines.push_back(ParseLine(line));
  }
  return lines;
}

std::uint32_t LastId(const std::vector<LogLine>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->id) return *line->id;
  }
  return 0;
}

}  // namespace

std::string& ChangeLogFile() {
  static std::string path = "Korvax.LOG";
  return path;
}

std::string& UndoImageDirectory() {
  static std::string path = "Korvax.UND";
  return path;
}

std::string UndoImageFile(std::uint32_t id) { return UndoImageDirectory() + "/" + std::to_string(id) + ".IMG"; }

std::string LogTime(std::int64_t secondsSince1970) {
  const auto t = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::uint32_t KeepChange(const JournalChange& writes, const std::string& text, std::int64_t now) {
  // The lock keeps two runs from taking one ID, so it is held from the
  // reading of the last ID to the line that uses it.
  LockGuard lock(ChangeLogFile());
  const std::uint32_t id =
      LastId(DosFileExists(ChangeLogFile()) ? ParseLog(DosReadFile(ChangeLogFile())) : std::vector<LogLine>{}) +
      1;
  const std::string content = FormatChange({std::to_string(id), text, writes.entries});
  DosMakeDirectory(UndoImageDirectory());
  const std::string image = UndoImageFile(id);
  {
    LockGuard imageLock(image);
    DosPutWholeFile(image, content, true);
    DosSync(image);
    imageLock.Release();
  }
  DosAppend(ChangeLogFile(), LogTime(now) + "  " + std::to_string(id) + "  " + text + std::string(kLineEnd));
  DosSync(ChangeLogFile());
  lock.Release();
  return id;
}

std::vector<LogLine> ReadChangeLog() {
  if (!DosFileExists(ChangeLogFile())) return {};
  LockGuard lock(ChangeLogFile());
  std::string text = DosReadFile(ChangeLogFile());
  lock.Release();
  return ParseLog(text);
}

std::optional<JournalChange> ReadUndoImages(std::uint32_t id) {
  const std::string image = UndoImageFile(id);
  if (!DosFileExists(image)) return std::nullopt;
  LockGuard lock(image);
  std::string text = DosReadFile(image);
  lock.Release();
  std::vector<JournalChange> changes = ParseJournal(text);
  if (changes.size() != 1 || changes.front().id != std::to_string(id)) return std::nullopt;
  return changes.front();
}

}  // namespace korvax
