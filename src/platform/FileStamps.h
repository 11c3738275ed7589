#pragma once
// What the file system says of a file's size and last-write time, read cheaply enough to look at a
// thousand files every second and tell whether any of them changed.

#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

struct FileStamp {
  std::int64_t size = -1;     // -1: the file could not be read
  std::int64_t modified = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamps of the files at these paths, in the same order: one status call each, made relative
// to the folder when consecutive paths share it.
std::vector<FileStamp> FileStamps(const std::vector<std::string>& paths);

}  // namespace orbitra
