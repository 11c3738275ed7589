#pragma once
// Tells cheaply whether anything in one folder may have changed since it was last asked, so that a
// refresh running every second need not list and look at a thousand files to find nothing new.

#include <string>

#if !defined(__linux__)
#include "platform/FolderWatch.h"
#endif

namespace orbitra {

#if defined(__linux__)

// The kernel's change notices, read at the call: a change made just before the call is reported by
// that call, and every kind of change (names, contents, times, the folder itself) is noticed.
// Measured against Qt's file system watcher, which misses contents and times here and can only
// report through the event loop.
class FolderChanges {
 public:
  FolderChanges() = default;
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;
  ~FolderChanges();

  // False only when the system's change notices say that nothing was added to, removed from,
  // renamed in, written in or touched in the folder since the previous call for the same folder.
  // True on the first call, after the folder (the string) changed, and whenever the folder cannot
  // be watched (it does not exist yet, no notices on this system): then the caller looks itself.
  bool mayHaveChanged(const std::string& folder);

 private:
  void stopWatching();

  std::string fFolder;
  int fNotify = -1;
  int fWatch = -1;
};

#else

// Elsewhere Qt's watcher: names added, removed and renamed, and the folder removed, are noticed
// once the event loop has delivered them; contents and times wait for the caller's own looks.
using FolderChanges = FolderWatch;

#endif

}  // namespace orbitra
