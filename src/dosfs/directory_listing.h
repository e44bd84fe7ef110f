#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvax {

// One entry of a host directory: its name as the host spells it, its size
// in bytes, its last change in seconds since 1970, and whether it is a
// directory.
struct DirectoryEntry {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool directory = false;
};

// A directory's entries, and what tells two spellings of one directory
// apart from two directories: the two are equal for paths that name one.
struct DirectoryListing {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::vector<DirectoryEntry> entries;
};

}  // namespace korvax
