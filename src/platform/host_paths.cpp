#include "platform/host_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <sys/stat.h>

#include "platform/cp437.h"
#include "platform/directory_watch.h"
#include "platform/host_calls.h"
#include "platform/host_io.h"

namespace korvax {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Host names are UTF-8; the program's bytes above 127 are code page letters.
std::string ToHostBytes(std::string_view dos) {
  std::string host;
  for (char c : dos) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      host += c;
      continue;
    }
    char32_t u = Cp437ToUnicode(byte);
    if (u < 0x800) {
      host += static_cast<char>(0xC0 | (u >> 6));
    } else {
      host += static_cast<char>(0xE0 | (u >> 12));
      host += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    host += static_cast<char>(0x80 | (u & 0x3F));
  }
  return host;
}

// Well-formed UTF-8 with at least one character beyond ASCII: text that
// cannot be meant as code page letters, as no DOS name strings box-drawing
// characters and accented letters together in that way.
bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8CharLength(bytes, at);
    if (length == 0) return false;
    beyond = beyond || length > 1;
    at += length;
  }
  return beyond;
}

}  // namespace

std::string FoldAsciiCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::vector<std::string> CaseMatches(const std::vector<std::string>& listing, std::string_view name) {
  std::vector<std::string> found;
  std::string wanted = FoldAsciiCase(name);
  for (const std::string& entry : listing) {
    if (FoldAsciiCase(entry) == wanted) found.push_back(entry);
  }
  return found;
}

namespace {

bool Contains(const std::vector<std::string>& sorted, std::string_view name) {
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

// One component's host name in a sorted listing of its directory, as the
// lookup below picks it: the host's own UTF-8 spelling, the exact one, else
// the first match without regard to case; none when nothing matches.
std::optional<std::string> ComponentIn(const std::vector<std::string>& listing, std::string_view given) {
  const bool utf8 = IsUtf8BeyondAscii(given);
  if (utf8 && Contains(listing, given)) return std::string(given);
  std::string name = ToHostBytes(given);
  if (Contains(listing, name)) return name;
  std::vector<std::string> found = CaseMatches(listing, name);
  if (found.empty() && utf8) found = CaseMatches(listing, given);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// The listings kept of watched directories, sorted, by host directory.
std::map<std::string, std::vector<std::string>, std::less<>>& KeptListings() {
  static std::map<std::string, std::vector<std::string>, std::less<>> kept;
  return kept;
}

bool ListAfresh(const std::string& dir, std::vector<std::string>& names) {
  if (Host().listDirectory(dir.empty() ? "." : dir.c_str(), names) != 0) {
    if (IsMissing(errno)) return false;
    Fail("list", dir.empty() ? "." : dir, false, errno);
  }
  std::sort(names.begin(), names.end());
  return true;
}

// The listing of a host directory, sorted; false when the directory is not
// there. A watched directory's comes from the listing kept of it, brought up
// to date with the reports queued since. Reports queued before it was made
// but taken in after only note again what it already shows: each name ends
// as its last report left it.
bool ListInto(const std::string& dir, std::vector<std::string>& names) {
  if (!WatchReports(dir)) return ListAfresh(dir, names);
  SyncWatch();
  auto& kept = KeptListings();
  if (auto it = kept.find(dir); it != kept.end()) {
    names = it->second;
    return true;
  }
  if (!ListAfresh(dir, names)) return false;
  if (WatchReports(dir)) kept.insert_or_assign(dir, names);
  return true;
}

// Whether the directory's listing can be had without looking at the disk.
bool ListingKept(const std::string& dir) { return WatchReports(dir); }

// One component below host: its host name, whether it was found, whether
// a listing (rather than a test of the name itself) said so, and whether
// that listing is as the directory is now.
struct Component {
  std::string name;
  bool found = false;
  bool byListing = false;
  bool current = false;
};

// Without a listing when the exact spelling (or the host's own UTF-8 one)
// is there; else as the listing has it. A directory that cannot be listed
// because it is not there holds nothing. A listing kept from the watch
// answers before any test of the name.
Component LookUp(const std::string& host, std::string_view given, bool listFirst, bool& noDirectory) {
  noDirectory = false;
  const bool kept = ListingKept(host);
  if (!listFirst && !kept) {
    if (IsUtf8BeyondAscii(given) && EntryExists(JoinHostPath(host, std::string(given)))) {
      return {std::string(given), true};
    }
    std::string name = ToHostBytes(given);
    if (EntryExists(JoinHostPath(host, name))) return {name, true};
  }
  std::vector<std::string> listing;
  if (!ListInto(host, listing)) {
    noDirectory = true;
    return {ToHostBytes(given), false, true, kept};
  }
  if (std::optional<std::string> found = ComponentIn(listing, given)) return {*found, true, true, kept};
  return {ToHostBytes(given), false, true, kept};
}

// The whole path looked up component by component. known: whether the
// last component is there is settled by the lookup itself (it was tested by
// its name, or found in a listing made straight away), as exists says.
struct Resolved {
  std::string host;
  bool allFound = true;
  bool known = false;
  bool exists = false;
};

Resolved ResolveAfresh(std::string_view dosPath) {
  Resolved r{std::string(!dosPath.empty() && IsSeparator(dosPath.front()) ? 1 : 0, '/'), true};
  std::size_t at = 0;
  while (at < dosPath.size()) {
    std::size_t end = at;
    while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
    std::string_view given = dosPath.substr(at, end - at);
    at = end + 1;
    if (given.empty()) continue;
    // Once one component is missing, nothing below it can exist either.
    if (!r.allFound || given == "." || given == "..") {
      r.host = JoinHostPath(r.host, ToHostBytes(given));
      continue;
    }
    bool noDirectory = false;
    Component c = LookUp(r.host, given, false, noDirectory);
    r.allFound = c.found;
    r.host = JoinHostPath(r.host, c.name);
  }
  if (dosPath.size() > 1 && IsSeparator(dosPath.back())) r.host += '/';
  return r;
}

// The host spelling of every absolute DOS directory found whole, so that
// each access looks up only its file's own name: listing every directory on
// the way, on every access, costs more than the access itself. An entry goes
// as soon as its directory answers that it is not there (renamed, removed),
// and is looked up afresh. Relative paths are not kept: they mean whatever
// the current directory holds. listFirst remembers that the last name looked
// up there was not spelled on disk as the program spells it, as in a
// lower-case directory, so the next lookup lists at once.
//
// spelled keeps, by the name the program gives, the host name a lookup last
// found the file under: whether a file exists is then one test of that
// name, as it exists in whatever case it was found (which spelling names
// it is for each access to settle).
struct KnownDirectory {
  std::string host;
  bool listFirst = false;
  std::map<std::string, std::string, std::less<>> spelled;
};
std::map<std::string, KnownDirectory, std::less<>>& KnownDirectories() {
  static std::map<std::string, KnownDirectory, std::less<>> known;
  return known;
}

// The directory part of a path, separator included, and the name after it.
struct Split {
  std::string_view dir;
  std::string_view name;
};
Split SplitPath(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  if (sep == std::string_view::npos) return {{}, dosPath};
  return {dosPath.substr(0, sep + 1), dosPath.substr(sep + 1)};
}

bool Cacheable(std::string_view dir) {
  if (dir.empty() || !IsSeparator(dir.front())) return false;
  // "." and ".." are left to the host: a cached path never leans on them.
  for (std::size_t at = 0; at < dir.size();) {
    std::size_t end = dir.find_first_of("\\/", at);
    std::string_view c = dir.substr(at, end - at);
    if (c == "." || c == "..") return false;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return true;
}

KnownDirectory* Directory(std::string_view dosDir, bool afresh) {
  auto& known = KnownDirectories();
  auto it = known.find(dosDir);
  if (it != known.end() && !afresh) return &it->second;
  if (it != known.end()) known.erase(it);
  Resolved r = ResolveAfresh(dosDir);
  if (!r.allFound) return nullptr;
  // Kept as the host names it, without the separator the program ends it by.
  if (r.host.size() > 1 && r.host.back() == '/') r.host.pop_back();
  return &known.insert_or_assign(std::string(dosDir), KnownDirectory{r.host, false, {}}).first->second;
}

// A path in a known directory: its file's name looked up there; when the
// directory has gone since, it is looked up afresh, once.
Resolved Resolve(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (!Cacheable(split.dir)) return ResolveAfresh(dosPath);
  for (bool afresh : {false, true}) {
    KnownDirectory* dir = Directory(split.dir, afresh);
    if (dir == nullptr) return ResolveAfresh(dosPath);
    if (split.name.empty()) return {dir->host == "/" ? dir->host : dir->host + "/", true};
    if (split.name == "." || split.name == "..") return {JoinHostPath(dir->host, ToHostBytes(split.name)), true};
    bool noDirectory = false;
    const bool listFirst = dir->listFirst;
    std::string dirHost = dir->host;
    Component c = LookUp(dirHost, split.name, listFirst, noDirectory);
    if (noDirectory) continue;
    if (!listFirst || c.found) dir->listFirst = c.name != ToHostBytes(split.name);
    if (c.found) dir->spelled.insert_or_assign(std::string(split.name), c.name);
    return {JoinHostPath(dirHost, c.name), c.found, !c.byListing ? c.found : listFirst || c.current, c.found};
  }
  return ResolveAfresh(dosPath);
}

// A directory as the host names it, without a separator at its end.
std::string DirectoryHost(std::string_view dosDir) {
  std::string host = Resolve(dosDir).host;
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

std::string HostPath(std::string_view dosPath) { return Resolve(dosPath).host; }

bool DosFileExists(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (auto dir = KnownDirectories().find(split.dir); dir != KnownDirectories().end() && !ListingKept(dir->second.host)) {
    if (auto name = dir->second.spelled.find(split.name); name != dir->second.spelled.end()) {
      if (EntryExists(JoinHostPath(dir->second.host, name->second))) return true;
      dir->second.spelled.erase(name);
    }
  }
  Resolved r = Resolve(dosPath);
  return r.known ? r.exists : EntryExists(r.host);
}

bool NamesHostDirectoryVerbatim(std::string_view path) {
  if (!IsUtf8BeyondAscii(path)) return false;
  std::string host(path);
  std::replace(host.begin(), host.end(), '\\', '/');
  struct stat st;
  if (Host().stat(host.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (IsMissing(errno)) return false;
  Fail("find", host, false, errno);
}

HostPlace HostPlaceOf(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (split.dir.empty()) return {"", ToHostBytes(dosPath), ""};
  return {DirectoryHost(split.dir), ToHostBytes(split.name), std::string(split.dir)};
}

std::vector<std::string> ListHostPlace(HostPlace& place) {
  std::vector<std::string> names;
  if (ListInto(place.dir, names)) return names;
  // A directory known from before may have been renamed or made anew.
  if (!Cacheable(place.dosDir) || KnownDirectories().erase(place.dosDir) == 0) return {};
  place.dir = DirectoryHost(place.dosDir);
  names.clear();
  return ListInto(place.dir, names) ? names : std::vector<std::string>{};
}

void NoteHostEntry(const std::string& hostDir, const std::string& name, bool present) {
  auto kept = KeptListings().find(hostDir);
  if (kept == KeptListings().end()) return;
  std::vector<std::string>& names = kept->second;
  auto at = std::lower_bound(names.begin(), names.end(), name);
  const bool there = at != names.end() && *at == name;
  if (present && !there) names.insert(at, name);
  if (!present && there) names.erase(at);
}

void ForgetHostListing(const std::string& hostDir) { KeptListings().erase(hostDir); }

std::string HostNameIn(const std::vector<std::string>& listing, std::string_view dosName) {
  std::optional<std::string> found = ComponentIn(listing, dosName);
  return found ? *found : ToHostBytes(dosName);
}

}  // namespace korvax
