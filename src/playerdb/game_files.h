#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/directory_listing.h"
#include "session/session.h"

namespace korvax {

// The door to the game's text files, its NPC marriage files, the per-player
// files and the configuration: nothing above this folder opens a file any
// other way (records of PLAYER.DAT move through record_access.h). Each
// operation below is one whole access. One that locks takes the file's lock
// (lock_file.h) before it touches the file and drops it once the file is
// closed again; an error on the way still removes the lock, so a failure
// leaves no lock of ours behind. Which operations lock, and when, follows
// what each caller has always done. The operations that change the disk
// take the session, whose change in progress journals each write first
// (change_journal.h).

// True when a directory search for exactly this path finds an entry; a
// directory of that name counts. False only when there is none: a search
// that fails is a DosError. Takes no lock.
bool FileExists(std::string_view path);

// True when the path is the host's own spelling (UTF-8 beyond ASCII) of an
// existing directory, to be used exactly as it stands. Takes no lock.
bool IsHostSpelledDirectory(std::string_view path);

// The first bytes of the file (at most maxBytes), or all of it, read under
// its lock; the lock is dropped before the file is closed. The file must
// exist; changes nothing.
std::string ReadFileHead(std::string_view path, std::size_t maxBytes);
std::string ReadWholeFile(std::string_view path);

// Changes the disk: creates the file holding content, under its lock, when
// no file of that name exists. The existence test comes before the lock. The
// file appears whole or not at all, and never over one that appeared in the
// meantime. False, with nothing written, when the file was there.
bool CreateNewFile(Session& s, std::string_view path, std::string_view content);

// Changes the disk: appends the lines, each ended by CR LF, in one write under
// the file's lock, creating the file when missing. It is never truncated: the
// game may have written the file's first lines since anyone last looked.
void AppendLines(Session& s, std::string_view path, const std::vector<std::string>& lines);

// Changes the disk: appends one line with CR LF, creating the file when
// missing; with truncateFirst the file is replaced by that one line, whole,
// and a failure leaves it as it was. No lock is taken.
void AppendTextLine(std::string_view line, std::string_view path, bool truncateFirst);

// What DeleteFileIfPresent did.
enum class Deletion : std::uint8_t {
  Missing,  // there was no such file: nothing done
  Deleted,
  Failed,   // the host refused; not fatal
};
// Changes the disk: deletes the file, taking no lock.
Deletion DeleteFileIfPresent(Session& s, std::string_view path);

// Whether a change could write (create or append to) the file, or delete
// it, asked before the change starts: none when it could, else the reason
// ("access denied", "it is a symbolic link", ...). Takes no lock and changes
// nothing.
std::optional<std::string> CheckWritable(std::string_view path);
std::optional<std::string> CheckRemovable(std::string_view path);

// Every entry of the directory ("" is the current one), lock files of any
// case included, sorted by name. Takes no lock and changes nothing.
DirectoryListing ListDirectory(std::string_view dosDir);
// The names in the directory alone, in no order; none when it is missing.
std::vector<std::string> ListNames(std::string_view dosDir);

}  // namespace korvax
