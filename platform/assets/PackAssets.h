#pragma once
// Assets served from one content archive (see PackFormat.h). Opening checks the whole archive: its
// length, the header's and the index's checksums, and every entry's bytes against its checksum, so a
// truncated or altered archive is refused before the first scene loads. Reads check the entry again
// (the file could change under a running game) and inflate a compressed one; a compressed entry opened
// as a stream is inflated whole and served from memory.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/assets/AssetSource.h"

namespace platform {

class PackAssets final : public AssetSource {
 public:
  struct Entry {
    std::uint64_t offset = 0;  ///< bytes from the archive's start
    std::uint64_t length = 0;  ///< bytes in the archive
    std::uint32_t crc = 0;     ///< CRC-32 of the bytes in the archive
    bool zlib = false;         ///< deflated (else stored)
    std::uint64_t size = 0;    ///< bytes once inflated
  };

  /// Opens and checks an archive through the opener; nullptr with one line ("content archive 'PATH'
  /// is damaged: ...") when it is missing, cut short, altered or not an archive.
  static std::shared_ptr<const PackAssets> open(const std::string& path, std::string& error,
                                                FileOpener opener = &openPlainFile);

  const std::string& origin() const override { return path_; }
  bool isArchive() const override { return true; }
  bool exists(std::string_view name) const override;
  bool read(std::string_view name, std::string& out, std::size_t maxBytes, std::string& error) const override;
  bool readStart(std::string_view name, std::size_t bytes, std::string& out,
                 std::string& error) const override;
  std::unique_ptr<AssetStream> open(std::string_view name, std::string& error) const override;
  bool list(std::string_view folder, std::vector<std::string>& names, std::string& error) const override;
  bool listAll(std::vector<std::string>& names, std::string& error) const override;

  std::size_t entryCount() const { return entries_.size(); }

 private:
  PackAssets(std::string path, FileOpener opener) : path_(std::move(path)), opener_(opener) {}
  bool load(std::string& why);
  /// The entry called `name`, or null with "missing file" in `error`.
  const Entry* find(std::string_view name, std::string& error) const;
  /// Reads an entry's bytes as the archive holds them (deflated or not) into `raw` and checks their CRC.
  bool readHeld(const Entry& e, std::string& raw, std::string& error) const;

  std::string path_;
  FileOpener opener_;
  std::map<std::string, Entry, std::less<>> entries_;
  mutable std::unique_ptr<AssetStream> file_;  ///< kept open for whole reads, one at a time (readMutex_)
  mutable std::mutex readMutex_;               ///< scenes are read ahead on a thread of their own
};

}  // namespace platform
