/*
 * Appends a notice's lines to a file named relative to the game directory.
 */
#include "notices/notice_file.h"

#include "playerdb/game_files.h"
#include "playerdb/record_access.h"

namespace korvax {

void AppendNotice(Session& s, std::string_view fileName, const std::vector<std::string>& lines) {
  AppendLines(s, GameFilePath(s, fileName), lines);
}

}  // namespace korvax
