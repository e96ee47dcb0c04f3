/*
 * Opens game content and reads it through streams that share one interface, whether the bytes come
 * from a file on disk or from memory. Openers return null and fill an error text on failure, and
 * the whole-file reader builds on whichever opener it is given, so the same reading loop serves
 * different storage. At the top, a path is turned into an asset source: a directory becomes a
 * folder source, and anything else is tried as a pack.
 */
#include "platform/assets/AssetSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/assets/FolderAssets.h"
#include "platform/assets/PackAssets.h"

namespace platform {
namespace {

// Owns the open handle, which must not be null, and closes it on destruction; copying is deleted
// because two owners would close it twice. The size is fixed at opening, so later growth of the
// file is not seen.
class PlainFile final : public AssetStream {
 public:
  PlainFile(std::FILE* f, std::uint64_t size) : file_(f), size_(size) {}
  ~PlainFile() override { std::fclose(file_); }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  std::size_t read(void* out, std::size_t bytes) override {
    const std::size_t n = std::fread(out, 1, bytes, file_);
    pos_ += n;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    // The end itself is a valid target, but an offset past it is refused here, because fseek alone
    // would accept it.
    if (offset > size_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    pos_ = offset;
    return true;
  }
  std::uint64_t tell() const override { return pos_; }
  std::uint64_t size() const override { return size_; }

 private:
  std::FILE* file_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
};

std::string megabytes(std::size_t bytes) {
  // Whole megabytes, cut: a limit of 1,572,864 bytes reads "1 MB".
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

std::size_t MemoryStream::read(void* out, std::size_t bytes) {
  // Cannot wrap below zero, since read and seek both keep pos_ at or under the size.
  const std::size_t n = std::min(bytes, bytes_.size() - pos_);
  if (n == 0) return 0;
  std::memcpy(out, bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool MemoryStream::seek(std::uint64_t offset) {
  if (offset > bytes_.size()) return false;
  pos_ = static_cast<std::size_t>(offset);
  return true;
}

std::unique_ptr<AssetStream> openPlainFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "missing file";
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a file";
    return nullptr;
  }
  const auto bytes = std::filesystem::file_size(path, ec);
  std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot be opened";
    return nullptr;
  }
  return std::make_unique<PlainFile>(f, static_cast<std::uint64_t>(bytes));
}

bool readAll(AssetStream& stream, std::string& out, std::size_t maxBytes, std::string& error) {
  // Counts from the current position: with 30 of 100 bytes already read, 70 are left. The min
  // keeps a position past the end from wrapping to a huge count.
  const std::uint64_t left = stream.size() - std::min(stream.tell(), stream.size());
  if (left > maxBytes) {
    error = "larger than " + megabytes(maxBytes);
    return false;
  }
  out.resize(static_cast<std::size_t>(left));
  std::size_t done = 0;
  while (done < out.size()) {
    // A read may deliver less than asked, so the loop goes on until a read returns 0.
    const std::size_t n = stream.read(out.data() + done, out.size() - done);
    if (n == 0) break;
    done += n;
  }
  if (done != out.size()) {
    out.clear();
    error = "cannot be read (ends after " + std::to_string(done) + " of " + std::to_string(left) + " bytes)";
    return false;
  }
  return true;
}

bool readPlainFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string& error,
                   FileOpener opener) {
  std::unique_ptr<AssetStream> s = opener(path, error);
  return s && readAll(*s, out, maxBytes, error);
}

bool AssetSource::readStart(std::string_view name, std::size_t bytes, std::string& out,
                            std::string& error) const {
  out.clear();
  std::unique_ptr<AssetStream> in = open(name, error);
  if (!in) return false;
  out.resize(bytes);
  std::size_t got = 0;
  while (got < bytes) {
    const std::size_t n = in->read(out.data() + got, bytes - got);
    if (n == 0) break;
    got += n;
  }
  // A file shorter than the request still succeeds, with out cut to what was read.
  out.resize(got);
  return true;
}

std::shared_ptr<const AssetSource> openAssetSource(const std::string& path, std::string& error,
                                                   FileOpener opener) {
  if (path.empty()) {
    error = "no content folder or archive given";
    return nullptr;
  }
  std::error_code ec;
  // On a phone the archive is an APK asset: not a file std::filesystem sees, but the opener does.
  if (std::filesystem::is_directory(path, ec)) return std::make_shared<FolderAssets>(path, opener);
  std::shared_ptr<const AssetSource> pack = PackAssets::open(path, error, opener);
  // For an existing path the pack's own error is kept, as it says more.
  if (!pack && !std::filesystem::exists(path, ec)) error = "no content folder or archive at '" + path + "'";
  return pack;
}

}  // namespace platform
