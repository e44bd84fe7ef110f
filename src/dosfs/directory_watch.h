#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// One watch on the game directory, kept for the run. The host reports each
// entry of it that is created, written, closed after writing, renamed or
// deleted, by any program on this machine. With that a lock that another
// program takes over is noticed (lock_file), a wait sleeps until the change it
// waits for instead of looking again and again, and the directory's listing
// is kept from the reports instead of being read anew.
// Opens, and closes without a write, are reported too: a program that
// merely looks whether a lock is there opens it to read and closes it
// again, and one that creates over it opens it first.
//
// Where the host cannot report (no inotify, no room for another watch), or
// its reports would miss the changes other machines make (a network share),
// there is no watch, and every look goes to the disk as before.

enum class WatchMode { Events, Looking };
struct WatchStatus {
  WatchMode mode = WatchMode::Looking;
  // Events: the host directory watched. Looking: why there is no watch, as
  // words for the operator ("network file system (nfs)", ...).
  std::string detail;
};

// Watches, from now on, the directory of the file named (a DOS path, as the
// game files are named); the watch itself starts at its first use. Naming a
// file of another directory moves the watch there; an empty path ends it.
void WatchDirectoryOf(std::string_view dosPath);
// The mode in force, starting the watch when it has not started yet.
WatchStatus DirectoryWatchStatus();
// True when the host directory (as host_paths names it) is the one watched
// and the host reports its changes.
bool WatchReports(const std::string& hostDir);
// Takes in every report the host has queued. What a NameWatch holds, and the
// listing kept of the directory, are current only after this.
void SyncWatch();
// Ends the watch for the run, for the reason given: the host took it, but a
// change this program made there went unreported.
void GiveUpWatch(std::string reason);
// How many reports have been taken in so far.
std::uint64_t ReportsTaken();
// The descriptor that becomes readable when a report is queued; -1 without
// a watch.
int WatchDescriptor();
// Sleeps until a report is queued, for at most the time given (none: with no
// limit, which only a watch may be asked for), with the signal mask letIn
// while it sleeps (none: the mask as it is). False when the time ran out. A
// signal ends the sleep early, as a report does.
bool AwaitWatchReport(std::optional<int> milliseconds, const sigset_t* letIn = nullptr);

// What became of a name in the watched directory.
enum class EntryEvent : std::uint8_t {
  Created,    // created, or renamed to this name
  Removed,    // deleted, or renamed away
  Written,    // its data changed: written to, or cut short (as by a create over it)
  Closed,     // a program that had it open for writing closed it
  Opened,     // a program opened it
  Looked,     // a program that had it open only to read closed it
  Lost,       // reports may have been missed: the host's queue ran over
  Unwatched,  // the watch ended (the directory went, or reports could not be read)
};
struct NameEvent {
  EntryEvent what;
  std::string name;  // as the host spells it
  // The same number on the two reports of one rename (away, and to the new
  // name); 0 for other reports.
  std::uint32_t rename = 0;
  // Where the report stands among all the watch has taken in, which orders
  // the reports of two names.
  std::uint64_t order = 0;
};

// The reports of one name, in any letter case, from the moment this exists
// (reports queued just before may come too), in the order they happened.
class NameWatch {
 public:
  NameWatch(std::string hostDir, std::string_view hostName);
  ~NameWatch();
  NameWatch(const NameWatch&) = delete;
  NameWatch& operator=(const NameWatch&) = delete;

  const std::vector<NameEvent>& Events() const { return events_; }
  void Forget() { events_.clear(); }
  // Called by the watch.
  void Note(EntryEvent what, std::string name, std::uint32_t rename, std::uint64_t order) {
    events_.push_back({what, std::move(name), rename, order});
  }
  const std::string& Directory() const { return dir_; }
  const std::string& Folded() const { return folded_; }

 private:
  std::string dir_;
  std::string folded_;
  std::vector<NameEvent> events_;
};

}  // namespace korvax
