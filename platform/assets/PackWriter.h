#pragma once
// Writes content archives (see PackFormat.h): the build packs content/ with tools/pack, the tests pack
// small folders of their own.
#include <string>
#include <string_view>
#include <vector>

namespace platform::pack {

struct PackFile {
  std::string name;   ///< content-relative ("scenes/Level1.json")
  std::string bytes;  ///< the file's content
};

/// Every regular file under `folder`, named relative to it with '/' and sorted by name; hidden files
/// (a name starting with '.') and hidden folders are left out. False with the reason on a read error.
/// `in` as one raw deflate stream (RFC 1951), at zlib's best compression; false when zlib fails.
bool deflateRaw(std::string_view in, std::string& out);

bool collectFolder(const std::string& folder, std::vector<PackFile>& files, std::string& error);

/// The archive's bytes for `files` (sorted by name here; names must be unique).
std::string packFiles(std::vector<PackFile> files);

/// Writes `bytes` to `path` through a temporary file renamed over it, so a half-written archive is
/// never taken for a finished one.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace platform::pack
