#include "platform/FolderWatch.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace orbitra {

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

void FolderWatch::stopWatching() {
  if (fWatcher && !fWatched.isEmpty()) fWatcher->removePath(fWatched);
  fWatched.clear();
}

bool FolderWatch::mayHaveChanged(const std::string& folder) {
  if (folder != fFolder) {
    stopWatching();
    fFolder = folder;
  }
  if (folder.empty()) return true;
  if (fWatched.isEmpty()) {
    if (!fWatcher) {
      fWatcher = std::make_unique<QFileSystemWatcher>();
      QObject::connect(fWatcher.get(), &QFileSystemWatcher::directoryChanged, fWatcher.get(),
                       [this] { fNotified = true; });
    }
    // Paths travel as UTF-8; the watcher hands them to the system in its own encoding.
    const QString path = QDir::cleanPath(QString::fromStdString(folder));
    // A notice of an earlier watch must not hide a change: this first call answers "changed".
    fNotified = false;
    if (fWatcher->addPath(path)) fWatched = path;
    return true;
  }
  if (!fNotified) return false;
  fNotified = false;
  // A folder removed or replaced is dropped by the watcher: it is watched afresh on the next call.
  if (!fWatcher->directories().contains(fWatched)) fWatched.clear();
  return true;
}

}  // namespace orbitra
