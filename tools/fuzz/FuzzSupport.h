#pragma once
// What the fuzz harnesses share: a content source that serves one file from the fuzzer's bytes over a
// real content folder, and a scratch folder of its own. (An archive's opener serves the fuzzer's bytes
// through the platform's own MemoryStream, the stream an inflated archive entry is read through.)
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
