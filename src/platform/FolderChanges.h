#pragma once
// Tells cheaply whether anything in one folder may have changed since it was last asked, so that a
// refresh running every second need not list and look at a thousand files to find nothing new.

#include <string>

namespace orbitra {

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

}  // namespace orbitra
