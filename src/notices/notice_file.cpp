#include "notices/notice_file.h"

#include "playerdb/game_files.h"
#include "platform/dos_files.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"

namespace korvax {

void AppendNotice(Session& s, std::string_view fileName, const std::vector<std::string>& lines) {
  std::string path = GameFilePath(s, fileName);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  LockGuard lock(path);
  // Tested under the lock: creating truncates, and the game may have written
  // the file's first notice since anyone last looked.
  if (!FileExists(path)) DosCreateEmpty(path);
  DosAppend(path, bytes);
  lock.Release();
}

}  // namespace korvax
