#pragma once
// A full disk for one test: files of this process cannot grow past a size.
#include <sys/resource.h>

#include <csignal>

/// While it lives, no file of this process may grow past `bytes`: a write beyond fails (EFBIG) as on a
/// full disk, instead of the signal that would end the process.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit previous{};
  void (*previousHandler)(int) = nullptr;
};
