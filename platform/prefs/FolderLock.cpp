#include "platform/prefs/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct Hold {
  int fd = -1;
  int users = 0;
};

std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}

/// The folders this process holds, by their canonical path.
std::map<std::string, Hold>& table() {
  static std::map<std::string, Hold> t;
  return t;
}

std::string canonicalFolder(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path c = std::filesystem::canonical(folder, ec);
  return ec ? std::filesystem::absolute(folder, ec).lexically_normal().string() : c.string();
}

/// The process id the holder wrote into the lock file, or "" when none can be read.
std::string holderOf(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string id;
  for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) id += buf[i];
  return id;
}

}  // namespace

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    key_ = std::move(other.key_);
    other.key_.clear();
  }
  return *this;
}

FolderLock::Result FolderLock::acquire(const std::string& folder, std::string& error) {
  release();
  const std::string key = canonicalFolder(folder);
  std::lock_guard<std::mutex> lock(tableMutex());
  auto it = table().find(key);
  if (it != table().end()) {
    ++it->second.users;
    key_ = key;
    return Result::Held;
  }
  const std::string path = (std::filesystem::path(key) / kFileName).string();
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A read-only folder (or one whose lock file is read-only): a lock on the file as it is still keeps
    // two games apart; without any file nobody can write here at all.
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result::Unheld;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    const std::string holder = holderOf(fd);
    ::close(fd);
    if (why != EWOULDBLOCK) return Result::Unheld;  // a file system without locks
    error = "the data folder " + key + " is in use by another game" +
            (holder.empty() ? std::string() : " (process " + holder + ")");
    return Result::InUse;
  }
  if (writable && ::ftruncate(fd, 0) == 0) {
    // Who holds it, for the message a second game gives (only for messages: a failed write changes nothing).
    const std::string id = std::to_string(::getpid()) + "\n";
    const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
    (void)written;
  }
  table().emplace(key, Hold{fd, 1});
  key_ = key;
  return Result::Held;
}

void FolderLock::release() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> lock(tableMutex());
  auto it = table().find(key_);
  if (it != table().end() && --it->second.users == 0) {
    ::close(it->second.fd);  // closing the only descriptor lets go of the lock
    table().erase(it);
  }
  key_.clear();
}

}  // namespace platform
