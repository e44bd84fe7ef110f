#pragma once

#include <cstdint>

namespace korvax {

// A file's size and time of last change, as the host reports them: a cheap
// sign, taken without a lock, that another program has written the file.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

}  // namespace korvax
