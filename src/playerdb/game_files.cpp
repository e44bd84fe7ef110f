#include "playerdb/game_files.h"

#include "platform/dos_files.h"
#include "playerdb/lock_file.h"

namespace korvax {

bool FileExists(std::string_view path) { return DosFileExists(path); }

std::string ReadFileHead(std::string_view path, std::size_t maxBytes) {
  LockGuard lock(path);
  std::string head = DosReadHead(path, maxBytes);
  lock.Release();
  return head;
}

bool CreateNewFile(std::string_view path, std::string_view content) {
  if (FileExists(path)) return false;
  LockGuard lock(path);
  DosWriteNewFile(path, content);
  lock.Release();
  return true;
}

void AppendLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  LockGuard lock(path);
  if (!FileExists(path)) DosCreateEmpty(path);
  DosAppend(path, bytes);
  lock.Release();
}

void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst) {
  if (truncateFirst) DeleteFileIfPresent(path);
  if (!FileExists(path)) DosCreateEmpty(path);
  DosAppend(path, std::string(line) + "\r\n");
}

DirectoryListing ListDirectory(std::string_view dosDir) {
  DosListing dos = DosListDirectory(dosDir);
  DirectoryListing listing{dos.device, dos.inode, {}};
  for (DosDirEntry& e : dos.entries) listing.entries.push_back({std::move(e.name), e.size, e.modified, e.directory});
  return listing;
}

std::uint8_t DeleteFileIfPresent(std::string_view path) {
  if (!FileExists(path)) return 255;
  return DosTryDelete(path) ? 0 : 1;
}

}  // namespace korvax
