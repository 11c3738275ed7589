#include "platform/FolderChanges.h"

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace orbitra {

namespace {
// Everything that changes what a listing of the folder, or a file's size or time in it, shows; and
// the folder itself going away.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                             IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}  // namespace

FolderChanges::~FolderChanges() {
  if (fNotify >= 0) ::close(fNotify);
}

void FolderChanges::stopWatching() {
  if (fNotify >= 0 && fWatch >= 0) ::inotify_rm_watch(fNotify, fWatch);
  fWatch = -1;
}

bool FolderChanges::mayHaveChanged(const std::string& folder) {
  if (folder != fFolder) {
    stopWatching();
    fFolder = folder;
  }
  if (fNotify < 0) fNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fNotify < 0 || folder.empty()) return true;
  if (fWatch < 0) {
    // A notice queued for an earlier watch must not hide a change: everything pending is dropped
    // before the new watch begins, and this first call answers "changed".
    alignas(inotify_event) char drain[4096];
    while (::read(fNotify, drain, sizeof drain) > 0) {
    }
    fWatch = ::inotify_add_watch(fNotify, folder.c_str(), kEvents);
    return true;
  }
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fNotify, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    changed = true;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The folder went away or was moved, or notices were lost: watch afresh on the next call.
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW | IN_UNMOUNT)) stopWatching();
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

}  // namespace orbitra

#endif
