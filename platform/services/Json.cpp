/*
 * Builds JSON text by appending to a string, one value at a time. JsonFields writes each key
 * through key(), then the value through the two literal writers or a plain format. Nothing here
 * adds braces or looks for repeated keys, so both are up to the caller.
 */
#include "platform/services/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

void appendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char ch : s) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20 where char is signed;
    // they pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void appendJsonNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // The shortest of %.1g .. %.17g that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    // 0.25 gives "0.2" at precision 1, which reads back differently, and stops at 2 with "0.25";
    // 17 digits are enough for any double.
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  out += buf;
}

void JsonFields::key(std::string_view k) {
  // Empty text means this is the first member, so the result never starts with a comma.
  if (!text_.empty()) text_.push_back(',');
  appendJsonString(text_, k);
  text_.push_back(':');
}

JsonFields& JsonFields::add(std::string_view k, std::string_view value) {
  key(k);
  appendJsonString(text_, value);
  return *this;
}

JsonFields& JsonFields::add(std::string_view k, int value) {
  key(k);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  text_ += buf;
  return *this;
}

JsonFields& JsonFields::addInt64(std::string_view k, int64_t value) {
  key(k);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
  text_ += buf;
  return *this;
}

JsonFields& JsonFields::add(std::string_view k, double value) {
  key(k);
  appendJsonNumber(text_, value);
  return *this;
}

JsonFields& JsonFields::addBool(std::string_view k, bool value) {
  key(k);
  text_ += value ? "true" : "false";
  return *this;
}

}  // namespace platform
