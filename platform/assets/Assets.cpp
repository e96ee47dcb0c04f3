/*
 * Opens into a local first, so content_ is replaced only once the new source exists.
 */
#include "platform/assets/Assets.h"

namespace platform {

bool Assets::openContent(const std::string& path, std::string& error) {
  std::shared_ptr<const AssetSource> source = openAssetSource(path, error, opener_);
  if (!source) return false;
  content_ = std::move(source);
  return true;
}

}  // namespace platform
