#include "playerdb/game_files.h"

#include <optional>

#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"
#include "playerdb/change_journal.h"
#include "playerdb/lock_file.h"

namespace korvax {
namespace {

// A read during which another program turned out to hold the lock as well
// (lock_file.h) may be torn, and is made again.
std::string ReadLocked(std::string_view path, std::optional<std::size_t> maxBytes) {
  for (;;) {
    LockGuard lock(path);
    InputFile file(lock.File());
    std::string bytes = file.Read(maxBytes);
    const bool alone = lock.Release();
    file.Close();
    if (alone) return bytes;
  }
}

}  // namespace

bool FileExists(std::string_view path) { return DosFileExists(path); }

bool IsHostSpelledDirectory(std::string_view path) { return NamesHostDirectoryVerbatim(path); }

std::string ReadFileHead(std::string_view path, std::size_t maxBytes) { return ReadLocked(path, maxBytes); }

std::string ReadWholeFile(std::string_view path) { return ReadLocked(path, std::nullopt); }

// The file appears whole in one step, so another program that held the
// lock as well during the create finds it whole or not at all, and one that
// writes it after is as one that came after us: only a lock taken over
// before the create is waited for.
bool CreateNewFile(Session& s, std::string_view path, std::string_view content) {
  if (FileExists(path)) return false;
  PrepareChangeWrite(s);
  for (;;) {
    LockGuard lock(path);
    JournalCreate(s, path, content);
    if (!lock.StillHeld()) continue;
    bool created = DosPutWholeFile(path, content, false);
    lock.Release();
    return created;
  }
}

// Another program that holds the lock as well may have written its own
// line at the end it found before ours went there, over ours. When the lock
// turns out to have been shared, the lines are looked for where they went,
// under a new lock, and appended again only when they are not found whole:
// nothing is lost and nothing is there twice.
void AppendLines(Session& s, std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  PrepareChangeWrite(s);
  std::optional<std::uint64_t> sentAt;
  for (;;) {
    LockGuard lock(path);
    if (sentAt && DosFileExists(path)) {
      InputFile sent(lock.File());
      const bool there = sent.Read(std::nullopt).find(bytes, *sentAt) != std::string::npos;
      sent.Close();
      if (there) {
        if (lock.Release()) return;
        continue;
      }
    }
    JournalAppend(s, path, bytes);
    AppendFile file(HostFile{HostPath(path)});
    const std::optional<std::uint64_t> at = file.Append(bytes, false, [&] { return lock.StillHeld(); });
    file.Close();
    if (!at) continue;
    sentAt = at;
    if (lock.Release()) return;
  }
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
  if (DosTryDelete(path)) return Deletion::Deleted;
  JournalWriteNotMade(s);
  return Deletion::Failed;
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
