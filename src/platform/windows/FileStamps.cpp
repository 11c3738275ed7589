#include "platform/FileStamps.h"

#include <filesystem>
#include <system_error>

namespace orbitra {

std::vector<FileStamp> FileStamps(const std::vector<std::string>& paths) {
  std::vector<FileStamp> stamps(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::error_code sizeError, timeError;
    const std::filesystem::path path(paths[i]);
    const auto size = std::filesystem::file_size(path, sizeError);
    const auto time = std::filesystem::last_write_time(path, timeError);
    if (!sizeError && !timeError)
      stamps[i] = {static_cast<std::int64_t>(size), static_cast<std::int64_t>(time.time_since_epoch().count())};
  }
  return stamps;
}

}  // namespace orbitra
