#include "platform/FolderChanges.h"

namespace orbitra {

// No change notices here yet: every refresh looks at the folder itself.
FolderChanges::~FolderChanges() = default;
void FolderChanges::stopWatching() {}
bool FolderChanges::mayHaveChanged(const std::string& folder) {
  fFolder = folder;
  return true;
}

}  // namespace orbitra
