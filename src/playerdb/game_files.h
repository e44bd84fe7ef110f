#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvax {

// True when a directory search for exactly this path finds an entry; a
// directory of that name counts.
bool FileExists(std::string_view path);

// 255 when the path is missing (nothing done), 0 when deleted, 1 when the
// deletion failed. A failure is not fatal.
std::uint8_t DeleteFileIfPresent(std::string_view path);

// Writes one line with CR LF, creating the file first when missing; with
// truncateFirst the file is replaced by that one line. No lock is taken.
void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst);

}  // namespace korvax
