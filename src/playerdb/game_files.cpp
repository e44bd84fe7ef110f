#include "playerdb/game_files.h"

#include <optional>

#include "platform/dos_files.h"
#include "playerdb/lock_file.h"

namespace korvax {
namespace {

std::string ReadLocked(std::string_view path, std::optional<std::size_t> maxBytes) {
  LockGuard lock(path);
  InputFile file(path);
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

bool CreateNewFile(std::string_view path, std::string_view content) {
  if (FileExists(path)) return false;
  LockGuard lock(path);
  bool created = DosPutWholeFile(path, content, false);
  lock.Release();
  return created;
}

void AppendLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  LockGuard lock(path);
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

std::uint8_t DeleteFileIfPresent(std::string_view path) {
  if (!FileExists(path)) return 255;
  return DosTryDelete(path) ? 0 : 1;
}

}  // namespace korvax
