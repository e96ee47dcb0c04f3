#pragma once
// The one door to the game's assets: scenes, templates, records, fonts, sounds and pictures are read by
// content-relative name ("scenes/Level1.json", "fonts/DejaVuSans-Bold.ttf") from an AssetSource, never
// from a path of their own. A source is a folder (development) or a packed archive (shipping); both
// open their files through a FileOpener, which the SDL backend sets to SDL's RWops so an Android APK's
// assets read the same way. Only the data folder (store, analytics, screenshots) is written elsewhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// An open asset (or a plain file): sequential reads with seeking, like an SDL_RWops.
class AssetStream {
 public:
  virtual ~AssetStream() = default;
  /// Reads up to `bytes` bytes into `out`; the count read, 0 at the end (or when the file fails).
  virtual std::size_t read(void* out, std::size_t bytes) = 0;
  /// Moves to an absolute offset in bytes; false when past the end (the position then stays).
  virtual bool seek(std::uint64_t offset) = 0;
  /// Position in bytes from the start.
  virtual std::uint64_t tell() const = 0;
  /// Length in bytes.
  virtual std::uint64_t size() const = 0;
};

/// A stream over bytes in memory (seeks are free): its own bytes (an archive's compressed entry once
/// inflated), or a view of bytes its caller keeps alive for as long as the stream reads them.
class MemoryStream final : public AssetStream {
 public:
  /// A stream over its own `bytes`.
  explicit MemoryStream(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) {}
  /// A stream over `bytes`, which stay the caller's and must outlive the stream.
  static std::unique_ptr<MemoryStream> viewing(std::string_view bytes) {
    return std::unique_ptr<MemoryStream>(new MemoryStream(bytes));
  }
  // The view may point into the stream's own string: a copy or a move would leave it behind.
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::size_t read(void* out, std::size_t bytes) override;
  bool seek(std::uint64_t offset) override;
  std::uint64_t tell() const override { return pos_; }
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
  std::string owned_;
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

/// Opens a file by a path of the platform's own (a folder path joined with a name, or the archive's
/// path) for reading; nullptr with a one-line reason when it cannot. Plain C stdio by default.
using FileOpener = std::unique_ptr<AssetStream> (*)(const std::string& path, std::string& error);

/// The stdio opener: works wherever files are files (desktop, tests, the backend-free build).
std::unique_ptr<AssetStream> openPlainFile(const std::string& path, std::string& error);

/// Reads the rest of a stream into `out`; false when it holds more than `maxBytes` or a read falls
/// short of the stream's size.
bool readAll(AssetStream& stream, std::string& out, std::size_t maxBytes, std::string& error);

/// Reads a whole plain file given on the command line (an input script), through the opener.
bool readPlainFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string& error,
                   FileOpener opener = &openPlainFile);

/// Assets by content-relative name: lower-case or mixed, '/' between a folder and its file. Names are
/// checked by the caller (ContentFolder refuses '..', absolute paths and deep folders); a source still
/// never serves anything outside itself.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  /// Where the assets come from (the folder or archive path), for messages.
  virtual const std::string& origin() const = 0;
  /// Whether this is a packed archive (written by the pack tool, with the scenes' compact forms).
  virtual bool isArchive() const { return false; }
  /// Whether the asset exists (a file, not a folder).
  virtual bool exists(std::string_view name) const = 0;
  /// Reads a whole asset. `error` is one line without the name: "missing file", "larger than N MB", ...
  virtual bool read(std::string_view name, std::string& out, std::size_t maxBytes,
                    std::string& error) const = 0;
  /// Opens an asset for streaming (long music); nullptr with the reason when it cannot.
  virtual std::unique_ptr<AssetStream> open(std::string_view name, std::string& error) const = 0;
  /// The first `bytes` bytes of an asset (all of it when it is shorter), such as a header, without reading
  /// the rest (an archive inflates a compressed entry only as far as that). False with the reason.
  virtual bool readStart(std::string_view name, std::size_t bytes, std::string& out,
                         std::string& error) const;
  /// Names of the files directly in `folder` ("" is the top), sorted, as content-relative names
  /// ("sounds/pan.wav"); false with the reason when the folder cannot be listed.
  virtual bool list(std::string_view folder, std::vector<std::string>& names, std::string& error) const = 0;
  /// Every asset's name, in every folder, sorted (hidden files left out, as packing does).
  virtual bool listAll(std::vector<std::string>& names, std::string& error) const = 0;
};

/// Opens `path` as a content source: a folder, or a packed archive when it is a file. An archive is
/// checked whole (index, every entry's checksum, its length) before anything is served; a damaged one
/// is refused with one line naming the archive and the fault.
std::shared_ptr<const AssetSource> openAssetSource(const std::string& path, std::string& error,
                                                   FileOpener opener = &openPlainFile);

}  // namespace platform
