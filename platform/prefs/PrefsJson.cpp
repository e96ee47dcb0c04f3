/*
 * Builds the JSON text in one pass over the entries, escaping keys byte by byte; an empty list
 * gives {}.
 */
#include "platform/prefs/PrefsJson.h"

#include <cstdio>

namespace platform {

std::string prefsToJson(const std::vector<std::pair<std::string, int32_t>>& entries) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (!first) out += ',';
    first = false;
    out += '"';
    for (char c : key) {
      // Where char is signed, byte 0xC3 is negative and would pass the test for control characters
      // below; unsigned it is 195.
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", u);
        out += buf;
      } else {
        out += c;
      }
    }
    out += "\":";
    out += std::to_string(value);
  }
  out += '}';
  return out;
}

}  // namespace platform
