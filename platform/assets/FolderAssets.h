#pragma once
// Assets as files under a folder (the content/ folder of a checkout, or an installed one). Files are
// opened through the FileOpener (SDL's RWops with the backend); a name that resolves outside the folder,
// through a link or otherwise, is refused. Listing needs a real folder: on a phone ship the archive.
#include <string>

#include "platform/assets/AssetSource.h"

namespace platform {

class FolderAssets final : public AssetSource {
 public:
  /// A folder; nothing is read until asked.
  explicit FolderAssets(std::string root, FileOpener opener = &openPlainFile);

  const std::string& origin() const override { return root_; }
  bool exists(std::string_view name) const override;
  bool read(std::string_view name, std::string& out, std::size_t maxBytes, std::string& error) const override;
  std::unique_ptr<AssetStream> open(std::string_view name, std::string& error) const override;
  bool list(std::string_view folder, std::vector<std::string>& names, std::string& error) const override;
  bool listAll(std::vector<std::string>& names, std::string& error) const override;

  /// Full path of a name, or false (with the reason) when it would leave the folder.
  bool resolve(std::string_view name, std::string& fullPath, std::string& error) const;

 private:
  std::string root_;
  FileOpener opener_;
};

}  // namespace platform
