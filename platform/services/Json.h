#pragma once
// Small JSON writing helpers for the one-object-a-line files (analytics.jsonl, the trace). Members keep
// the order they are added in, as the line formats fix it.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Appends `s` as a JSON string literal (quoted; quotes, backslashes and control characters escaped).
void appendJsonString(std::string& out, std::string_view s);
/// Appends a float in the shortest plain form that reads back the same value; non-finite values as null.
void appendJsonNumber(std::string& out, double v);

/// Builds the members of one JSON object, without the braces: "event":"custom","level":2.
class JsonFields {
 public:
  JsonFields() { text_.reserve(128); }
  JsonFields& add(std::string_view key, std::string_view value);
  JsonFields& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
  JsonFields& add(std::string_view key, int value);
  JsonFields& addInt64(std::string_view key, int64_t value);
  JsonFields& add(std::string_view key, double value);
  JsonFields& addBool(std::string_view key, bool value);
  /// Reuses the buffer (keeps its capacity).
  void clear() { text_.clear(); }
  std::string_view str() const { return text_; }

 private:
  void key(std::string_view k);
  std::string text_;
};

}  // namespace platform
