#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// The program names files as DOS did: "\" (or "/") separates components, and
// game directories are typed and upper-cased in DOS fashion. Here each path
// is mapped to the host: every component that does not exist with exactly the
// given spelling is matched against the directory without regard to case, so
// /SRV/BBS/LORD\PLAYER.DAT finds /srv/bbs/lord/player.dat. The directories
// of an absolute path are looked up once and remembered until the host says
// one is no longer there; a file's own name is looked up on every access, as
// the game may create it in any case at any time. A component that
// matches nothing keeps the spelling the program gave, which is how new files
// are named. Bytes above 127 are code page 437 letters and are written in
// their UTF-8 form on the host, except in a component that is UTF-8 already
// and exists on the host so (exactly, or else without regard to case): that
// is the host's own name, a game directory configured in the host's
// spelling, and its bytes are kept.

std::string HostPath(std::string_view dosPath);

// True when an entry of that name exists, directories included; false only
// when there is none. The lookup's remembered spellings answer it where
// they can.
bool DosFileExists(std::string_view dosPath);

// True when the path is UTF-8 text with at least one character beyond ASCII
// ("\" read as "/") and names an existing host directory exactly as it
// stands: such a path is the host's own spelling and must not be changed.
bool NamesHostDirectoryVerbatim(std::string_view path);

// A file by the host name it was found under, for an access that has just
// looked at its directory (as taking a lock does) and need not look again.
struct HostFile {
  std::string path;
};

// Where a DOS path puts its file on the host: the directory, resolved as
// HostPath resolves it ("" for the current one), and the name the program
// gave, in host bytes and not yet matched against the directory; dosDir is
// the directory as the program named it.
struct HostPlace {
  std::string dir;
  std::string name;
  std::string dosDir;
};
HostPlace HostPlaceOf(std::string_view dosPath);
// The names in the place's directory, sorted; none when it is missing. A
// directory remembered from before that is gone is looked up afresh, once,
// and the place follows it.
std::vector<std::string> ListHostPlace(HostPlace& place);
// The host name that HostPath gives a file of that DOS name in the directory
// of the listing: spelled as the listing has it, else as given.
std::string HostNameIn(const std::vector<std::string>& listing, std::string_view dosName);
std::string JoinHostPath(const std::string& dir, const std::string& name);
// The names of the listing equal to name without regard to case, in order.
std::vector<std::string> CaseMatches(const std::vector<std::string>& listing, std::string_view name);
// The name with its ASCII capitals made small, as names are compared
// without regard to case.
std::string FoldAsciiCase(std::string_view name);

// The listing of the watched directory (directory_watch) is kept from the
// watch's reports instead of being read anew: each entry that comes or goes
// is noted here, and a listing that may have missed one is forgotten and
// read again at its next use. Other directories are listed at every look.
void NoteHostEntry(const std::string& hostDir, const std::string& name, bool present);
void ForgetHostListing(const std::string& hostDir);

}  // namespace korvax
