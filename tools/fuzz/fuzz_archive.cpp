// Fuzzes the content archive: the input is a whole content.pack, opened (index and checksums checked)
// and, when it is accepted, every file listed is read.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

namespace {
std::string_view bytes;

std::unique_ptr<platform::AssetStream> openBytes(const std::string&, std::string&) {
  return platform::MemoryStream::viewing(bytes);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  bytes = std::string_view(reinterpret_cast<const char*>(data), size);
  std::string error;
  // Not a folder on disk, so the bytes are taken for an archive.
  auto pack = platform::openAssetSource("/nonexistent/fuzz.pack", error, &openBytes);
  if (!pack) return 0;
  std::vector<std::string> names;
  if (!pack->listAll(names, error)) return 0;
  std::string out;
  for (const std::string& name : names) {
    pack->read(name, out, 1u << 24, error);
    if (auto stream = pack->open(name, error)) {
      char buf[256];
      while (stream->read(buf, sizeof buf) > 0) {
      }
    }
  }
  return 0;
}
