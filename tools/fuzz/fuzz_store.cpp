// Fuzzes the store reader: the input is a whole prefs.sqlite3. It is looked at (what `skillet-sprint
// prefs` does), then opened as the game opens it (a damaged file is moved aside, good values carried
// over).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsStore.h"

namespace {
std::filesystem::path dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  dir = fuzz::scratchDir() / "data";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite3").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  platform::PrefsStore::inspect(path);
  platform::PrefsOptions options;
  options.maxDamagedCopies = 2;
  platform::PrefsStore store(path, options);
  store.getInt("money");
  return 0;
}
