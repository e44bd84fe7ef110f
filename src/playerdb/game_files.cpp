#include "playerdb/game_files.h"

#include "platform/dos_files.h"

namespace korvax {

bool FileExists(std::string_view path) { return DosFileExists(path); }

std::uint8_t DeleteFileIfPresent(std::string_view path) {
  if (!FileExists(path)) return 255;
  return DosTryDelete(path) ? 0 : 1;
}

void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst) {
  if (truncateFirst) DeleteFileIfPresent(path);
  if (!FileExists(path)) DosCreateEmpty(path);
  DosAppend(path, std::string(line) + "\r\n");
}

}  // namespace korvax
