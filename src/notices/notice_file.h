#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"

namespace korvax {

// Appends one notice, line by line with CR LF, to the game directory's fileName,
// creating the file when it is missing. The lines go out in one write and the
// file is closed before its lock is dropped, so the game never reads half a
// notice.
void AppendNotice(Session& s, std::string_view fileName, const std::vector<std::string>& lines);

}  // namespace korvax
