#pragma once
// What the fuzz harnesses share: a content source that serves one file from the fuzzer's bytes over a
// real content folder, a memory stream for an archive's opener, and a scratch folder of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/core/Log.h"

namespace fuzz {

/// The bundled content: $SKILLET_FUZZ_CONTENT, else content/ beside the working folder (tools/fuzz/run
/// starts the harnesses from the checkout).
inline std::string contentDir() {
  const char* env = std::getenv("SKILLET_FUZZ_CONTENT");
  return env && *env ? env : "content";
}

/// The log says nothing while fuzzing: millions of refused inputs would flood the terminal.
inline void quietLog() {
  platform::log::setEchoToStderr(false);
}

/// A stream over bytes in memory.
class MemoryStream : public platform::AssetStream {
 public:
  explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(void* out, std::size_t n) override {
    const std::size_t left = bytes_.size() - pos_;
    if (n > left) n = left;
    std::copy(bytes_.data() + pos_, bytes_.data() + pos_ + n, static_cast<char*>(out));
    pos_ += n;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t tell() const override { return pos_; }
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

/// A content source that serves `name` from the fuzzer's bytes and every other file from a real source
/// (read once, then kept in memory).
class OverlaySource : public platform::AssetSource {
 public:
  OverlaySource(std::shared_ptr<const platform::AssetSource> base, std::string name)
      : base_(std::move(base)), name_(std::move(name)) {}
  void setBytes(std::string_view bytes) { bytes_ = bytes; }

  const std::string& origin() const override { return base_->origin(); }
  bool exists(std::string_view name) const override { return name == name_ || base_->exists(name); }
  bool read(std::string_view name, std::string& out, std::size_t maxBytes,
            std::string& error) const override {
    if (name == name_) {
      if (bytes_.size() > maxBytes) {
        error = "too large";
        return false;
      }
      out.assign(bytes_.data(), bytes_.size());
      return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(std::string(name));
    if (it == cache_.end()) {
      std::string bytes;
      if (!base_->read(name, bytes, maxBytes, error)) return false;
      it = cache_.emplace(std::string(name), std::move(bytes)).first;
    }
    out = it->second;
    return true;
  }
  std::unique_ptr<platform::AssetStream> open(std::string_view name, std::string& error) const override {
    return base_->open(name, error);
  }
  bool list(std::string_view folder, std::vector<std::string>& names, std::string& error) const override {
    return base_->list(folder, names, error);
  }
  bool listAll(std::vector<std::string>& names, std::string& error) const override {
    return base_->listAll(names, error);
  }

 private:
  std::shared_ptr<const platform::AssetSource> base_;
  std::string name_;
  std::string_view bytes_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::string> cache_;
};

/// A scratch folder of this process under the system's temporary folder, removed at exit.
inline const std::filesystem::path& scratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("skillet-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchDir(), ec);
    });
    return d;
  }();
  return dir;
}

}  // namespace fuzz
