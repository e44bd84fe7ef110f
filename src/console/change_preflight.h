#pragma once

#include <string>
#include <vector>

#include "session/session.h"

namespace korvax {

// A change over several files is checked before its first write: every
// file it will write or delete, and the change store that keeps it. One
// that would fail refuses the whole change with a box naming the file, so
// nothing is half done.
struct PlannedFile {
  enum class Use { Write, Remove };
  std::string path;
  Use use;
};

// True when every file allows its use; else false after the box.
bool FilesAllowChange(Session& s, const std::vector<PlannedFile>& files);

}  // namespace korvax
