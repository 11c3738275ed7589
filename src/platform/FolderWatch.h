#pragma once
// The folder change notices of Qt's own file system watcher (inotify on Linux, change notification
// handles on Windows). Its notices arrive through the event loop, so a change made just before a
// call may only be reported by the next call, once the event loop has run.

#include <QString>

#include <memory>
#include <string>

class QFileSystemWatcher;

namespace orbitra {

class FolderWatch {
 public:
  FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch();

  // The same promise as FolderChanges::mayHaveChanged, less the promptness: false only when no
  // notice arrived since the previous call for the same folder.
  bool mayHaveChanged(const std::string& folder);

 private:
  void stopWatching();

  std::string fFolder;
  QString fWatched;  // the folder the watcher holds; empty while none is watched
  std::unique_ptr<QFileSystemWatcher> fWatcher;
  bool fNotified = false;
};

}  // namespace orbitra
