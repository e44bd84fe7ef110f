#include "playerdb/game_files.h"

#include <optional>

#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "platform/host_paths.h"
#include "playerdb/change_journal.h"
#include "playerdb/lock_file.h"

namespace korvax {
namespace {

std::string ReadLocked(std::string_view path, std::optional<std::size_t> maxBytes) {
  LockGuard lock(path);
  InputFile file(lock.File());
  std::string bytes = file.Read(maxBytes);
  lock.Release();
  file.Close();
  return bytes;
}

}  // namespace

bool FileExists(std::string_view path) { return DosFileExists(path); }

bool IsHostSpelledDirectory(std::string_view path) { return NamesHostDirectoryVerbatim(path); }

std::string ReadFileHead(std::string_view path, std::size_t maxBytes) { return ReadLocked(path, maxBytes); }

std::string ReadWholeFile(std::string_view path) { return ReadLocked(path, std::nullopt); }

bool CreateNewFile(Session& s, std::string_view path, std::string_view content) {
  if (FileExists(path)) return false;
  PrepareChangeWrite(s);
  LockGuard lock(path);
  JournalCreate(s, path, content);
  bool created = DosPutWholeFile(path, content, false);
  lock.Release();
  return created;
}

void AppendLines(Session& s, std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  PrepareChangeWrite(s);
  LockGuard lock(path);
  JournalAppend(s, path, bytes);
  DosAppend(path, bytes);
  lock.Release();
}

void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst) {
  std::string bytes = std::string(line) + "\r\n";
  if (truncateFirst) {
    DosPutWholeFile(path, bytes, true);
  } else {
    DosAppend(path, bytes);
  }
}

DirectoryListing ListDirectory(std::string_view dosDir) { return DosListDirectory(dosDir); }

std::vector<std::string> ListNames(std::string_view dosDir) { return DosListNames(dosDir); }

Deletion DeleteFileIfPresent(Session& s, std::string_view path) {
  if (!FileExists(path)) return Deletion::Missing;
  PrepareChangeWrite(s);
  JournalDelete(s, path);
  return DosTryDelete(path) ? Deletion::Deleted : Deletion::Failed;
}

namespace {

std::optional<std::string> Reason(int problem) {
  if (problem == 0) return std::nullopt;
  return DosErrorText(problem);
}

}  // namespace

std::optional<std::string> CheckWritable(std::string_view path) {
  // A link or a pipe in a game file's place is no file to write; a
  // directory is refused as DOS refused it.
  if (std::optional<std::string> odd = DosNotRegular(path); odd && *odd != kIsDirectory) return odd;
  return Reason(DosWriteProblem(path));
}

std::optional<std::string> CheckRemovable(std::string_view path) { return Reason(DosRemoveProblem(path)); }

}  // namespace korvax
