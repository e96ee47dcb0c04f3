// Fuzzes the input-script reader of headless runs: the input is a whole script.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  platform::InputScript script;
  std::string error;
  platform::parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", script,
                             error);
  return 0;
}
