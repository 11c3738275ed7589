#include "platform/FileStamps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbitra {

std::vector<FileStamp> FileStamps(const std::vector<std::string>& paths) {
  std::vector<FileStamp> stamps(paths.size());
  // The folder is looked up once; each file then costs a lookup of its own name alone.
  std::string folder;
  int folderFd = -1;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (folderFd < 0 || path.compare(0, nameAt, folder) != 0 || folder.size() != nameAt) {
      if (folderFd >= 0) ::close(folderFd);
      folder = path.substr(0, nameAt);
      folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    struct stat st {};
    const int result = folderFd >= 0 && nameAt < path.size() ? ::fstatat(folderFd, path.c_str() + nameAt, &st, 0)
                                                             : ::stat(path.c_str(), &st);
    if (result == 0)
      stamps[i] = {static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  if (folderFd >= 0) ::close(folderFd);
  return stamps;
}

}  // namespace orbitra
