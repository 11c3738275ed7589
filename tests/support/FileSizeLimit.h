#pragma once
// A file-size limit makes writes fail part-way, as a full disk does (root is not exempt from it).

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

namespace orbitra::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &fSaved);
    fHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = fSaved;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fSaved);
    std::signal(SIGXFSZ, fHandler);
  }

 private:
  rlimit fSaved{};
  void (*fHandler)(int) = nullptr;
};

}  // namespace orbitra::test
#endif
