#include "dosfs/directory_watch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <sys/inotify.h>

#include "dosfs/host_calls.h"
#include "dosfs/host_paths.h"

namespace korvax {
namespace {

// What the watch asks the host to report: every change of an entry, and
// every open and close, as a lock opened by another program is one it may
// be about to create over.
constexpr std::uint32_t kReported = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                    IN_CLOSE_WRITE | IN_OPEN | IN_CLOSE_NOWRITE | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The reports that end the watch: the directory itself went or moved.
constexpr std::uint32_t kWatchEnds = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems whose reports cannot be trusted to include every change:
// those of network shares and of user-space file systems (sshfs and the
// like), where another machine writes without this kernel knowing.
struct RemoteKind {
  long type;
  const char* name;
};
constexpr std::array<RemoteKind, 13> kRemoteKinds = {{
    {0x6969, "nfs"},
    {0x517B, "smb"},
    {static_cast<long>(0xFF534D42), "cifs"},
    {static_cast<long>(0xFE534D42), "smb2"},
    {0x564C, "ncp"},
    {0x73757245, "coda"},
    {0x5346414F, "afs"},
    {0x6B414653, "afs"},
    {0x00C36400, "ceph"},
    {0x01021997, "9p"},
    {0x65735546, "fuse"},
    {0x7461636F, "ocfs2"},
    {0x01161970, "gfs2"},
}};

struct Watch {
  // The file whose directory is watched, as the program names it, and that
  // directory as the program names it.
  std::string dosPath;
  std::string dosDir;
  bool started = false;
  bool starting = false;
  // The host's queue of reports, for the run, and the watch on the directory.
  int fd = -1;
  int wd = -1;
  std::string hostDir;
  WatchStatus status{WatchMode::Looking, "no game directory named yet"};
  std::vector<NameWatch*> names;
  std::uint64_t taken = 0;
};

Watch& State() {
  static Watch watch;
  return watch;
}

std::string DirectoryPart(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string() : std::string(dosPath.substr(0, sep + 1));
}

const char* OnHost(const std::string& dir) { return dir.empty() ? "." : dir.c_str(); }

// Every name watched in the directory may have missed a report (Lost), or
// gets none from now on (Unwatched); either way the listing kept from them
// is no longer to be trusted.
void TellNames(Watch& w, EntryEvent what) {
  for (NameWatch* n : w.names) {
    if (n->Directory() == w.hostDir) n->Note(what, "", 0, w.taken);
  }
  ForgetHostListing(w.hostDir);
}

// The watch ends (the directory went, or another is watched); the next use
// starts it afresh. The descriptor stays for the run: making a new one
// costs the host far more than moving the watch.
void Stop(Watch& w) {
  if (w.wd >= 0) {
    Host().inotifyRemoveWatch(w.fd, w.wd);
    TellNames(w, EntryEvent::Unwatched);
  }
  w.wd = -1;
  w.started = false;
}

// A child process shares the descriptor with its parent, and would take
// the parent's reports; it starts its own watch instead.
extern "C" void ForgetWatchInChild() {
  Watch& w = State();
  if (w.fd >= 0) Host().close(w.fd);
  w.fd = -1;
  w.wd = -1;
  w.started = false;
  w.names.clear();
  ForgetHostListing(w.hostDir);
}

void Start(Watch& w) {
  if (w.started || w.starting || w.dosPath.empty()) return;
  w.starting = true;
  struct Done {
    Watch& w;
    ~Done() { w.starting = false; }
  } done{w};
  w.hostDir = HostPlaceOf(w.dosPath).dir;
  struct statfs fs {};
  if (Host().statfs(OnHost(w.hostDir), &fs) != 0) {
    // A directory that is not there (yet) is looked for again next time.
    w.started = errno != ENOENT && errno != ENOTDIR;
    w.status = {WatchMode::Looking, std::string("its file system cannot be told: ") + std::strerror(errno)};
    return;
  }
  w.started = true;
  for (const RemoteKind& kind : kRemoteKinds) {
    if (static_cast<std::uint32_t>(fs.f_type) == static_cast<std::uint32_t>(kind.type)) {
      w.status = {WatchMode::Looking, std::string("network file system (") + kind.name + ")"};
      return;
    }
  }
  static const bool childrenForget = pthread_atfork(nullptr, nullptr, ForgetWatchInChild) == 0;
  (void)childrenForget;
  if (w.fd < 0) w.fd = Host().inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
  if (w.fd < 0) {
    w.status = {WatchMode::Looking, std::string("no inotify: ") + std::strerror(errno)};
    return;
  }
  w.wd = Host().inotifyAddWatch(w.fd, OnHost(w.hostDir), kReported);
  if (w.wd < 0) {
    w.status = {WatchMode::Looking, errno == ENOSPC ? std::string("no inotify watch: the host's limit is reached")
                                                    : std::string("no inotify watch: ") + std::strerror(errno)};
    return;
  }
  w.status = {WatchMode::Events, w.hostDir.empty() ? "." : w.hostDir};
  // A listing made before the watch may miss what happened meanwhile.
  ForgetHostListing(w.hostDir);
}

EntryEvent EventOf(std::uint32_t mask) {
  if (mask & (IN_CREATE | IN_MOVED_TO)) return EntryEvent::Created;
  if (mask & (IN_DELETE | IN_MOVED_FROM)) return EntryEvent::Removed;
  if (mask & IN_MODIFY) return EntryEvent::Written;
  if (mask & IN_OPEN) return EntryEvent::Opened;
  if (mask & IN_CLOSE_NOWRITE) return EntryEvent::Looked;
  return EntryEvent::Closed;
}

void Take(Watch& w, const inotify_event& e) {
  ++w.taken;
  if (e.mask & IN_Q_OVERFLOW) {
    TellNames(w, EntryEvent::Lost);
    return;
  }
  // Reports still queued for a watch that has ended belong to no one.
  if (e.wd != w.wd || w.wd < 0) return;
  if (e.mask & kWatchEnds) {
    Stop(w);
    return;
  }
  if (e.len == 0) return;
  std::string name(e.name, strnlen(e.name, e.len));
  const EntryEvent what = EventOf(e.mask);
  if (what == EntryEvent::Created || what == EntryEvent::Removed) {
    NoteHostEntry(w.hostDir, name, what == EntryEvent::Created);
  }
  const std::string folded = FoldAsciiCase(name);
  for (NameWatch* n : w.names) {
    if (n->Folded() == folded && n->Directory() == w.hostDir) n->Note(what, name, e.cookie, w.taken);
  }
}

}  // namespace

void WatchDirectoryOf(std::string_view dosPath) {
  Watch& w = State();
  const std::string dir = DirectoryPart(dosPath);
  if (!dosPath.empty() && !w.dosPath.empty() && dir == w.dosDir) return;
  if (w.wd >= 0) Stop(w);
  ForgetHostListing(w.hostDir);
  w.dosPath = std::string(dosPath);
  w.dosDir = dir;
  w.started = false;
  w.status = {WatchMode::Looking, "not started"};
}

WatchStatus DirectoryWatchStatus() {
  Start(State());
  return State().status;
}

bool WatchReports(const std::string& hostDir) {
  Watch& w = State();
  Start(w);
  return w.wd >= 0 && hostDir == w.hostDir;
}

void SyncWatch() {
  Watch& w = State();
  Start(w);
  if (w.wd < 0) return;
  // Room for many reports at once, so that one read usually takes them all.
  alignas(inotify_event) static std::array<char, 64 * 1024> buffer;
  for (;;) {
    ssize_t n = Host().read(w.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Nothing queued (EAGAIN). Any other failure leaves the reports
      // unknown: the watch ends, and the next use starts it again.
      if (n < 0 && errno != EAGAIN) Stop(w);
      return;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      Take(w, *e);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    // A read that left room for another report took all there were.
    if (w.wd < 0 || static_cast<std::size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= buffer.size()) return;
  }
}

void GiveUpWatch(std::string reason) {
  Watch& w = State();
  Stop(w);
  w.started = true;
  w.status = {WatchMode::Looking, std::move(reason)};
}

std::uint64_t ReportsTaken() { return State().taken; }

int WatchDescriptor() {
  Watch& w = State();
  Start(w);
  return w.wd >= 0 ? w.fd : -1;
}

bool AwaitWatchReport(std::optional<int> milliseconds, const sigset_t* letIn) {
  const int fd = WatchDescriptor();
  timespec limit{};
  if (milliseconds) limit = {*milliseconds / 1000, static_cast<long>(*milliseconds % 1000) * 1'000'000};
  const timespec* timeout = milliseconds ? &limit : nullptr;
  if (fd < 0) {
    if (milliseconds) Host().ppoll(nullptr, 0, timeout, letIn);
    return false;
  }
  pollfd p{fd, POLLIN, 0};
  return Host().ppoll(&p, 1, timeout, letIn) > 0;
}

NameWatch::NameWatch(std::string hostDir, std::string_view hostName)
    : dir_(std::move(hostDir)), folded_(FoldAsciiCase(hostName)) {
  State().names.push_back(this);
}

NameWatch::~NameWatch() {
  auto& names = State().names;
  names.erase(std::remove(names.begin(), names.end(), this), names.end());
}

}  // namespace korvax
