// Fuzzes the recording reader: the input is a whole recording file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "platform/input/InputRecording.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  path = (fuzz::scratchDir() / "fuzz.rec").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The reader takes a path, so the input goes through a file; "wb" empties it first, leaving no
  // tail of a longer earlier input.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  platform::Recording recording;
  std::string error;
  // The result is ignored because refusing a malformed recording is a normal outcome.
  platform::loadRecording(path, recording, error);
  return 0;
}
