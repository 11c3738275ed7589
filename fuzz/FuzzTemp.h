#pragma once
// A private scratch folder for the fuzz targets that need files: made once per process below
// $TMPDIR (scripts/fuzz points it at a folder of its own, on /dev/shm where it can, so writes cost
// no disk I/O) and removed when the process ends normally.

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzsupport {

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orbitra-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    fPath = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(fPath, ec);
  }
  const std::filesystem::path& path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

inline const std::filesystem::path& Scratch() {
  static ScratchFolder folder;
  return folder.path();
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

}  // namespace fuzzsupport
