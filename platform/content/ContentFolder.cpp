#include "platform/content/ContentFolder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

bool ContentFolder::isBareName(std::string_view name, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return fail("empty name");
  if (name.size() > 128) return fail("name longer than 128 characters");
  for (char c : name) {
    if (c == '\0') return fail("name contains a NUL character");
    if (c == '/' || c == '\\') return fail("name contains a slash (expected a bare name)");
    if (static_cast<unsigned char>(c) < 0x20) return fail("name contains a control character");
    if (c == ':') return fail("name contains a colon");
  }
  if (name.find("..") != std::string_view::npos) return fail("name contains '..'");
  if (name.front() == '.') return fail("name starts with '.'");
  return true;
}

std::string ContentFolder::printable(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < 80; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > 80) out += "...";
  return out;
}

bool ContentFolder::isRelativePath(std::string_view relative, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (relative.empty()) return fail("empty path");
  if (relative.front() == '/' || relative.front() == '\\') return fail("absolute path (expected a path inside the content folder)");
  if (relative.find('\\') != std::string_view::npos) return fail("path contains a backslash");
  if (relative.find('\0') != std::string_view::npos) return fail("path contains a NUL character");
  if (relative.find("..") != std::string_view::npos) return fail("path contains '..'");
  std::size_t slash = relative.find('/');
  if (slash != std::string_view::npos && relative.find('/', slash + 1) != std::string_view::npos)
    return fail("path has more than one folder level");
  std::string inner;
  if (slash != std::string_view::npos && !isBareName(relative.substr(0, slash), &inner)) {
    if (why) *why = "folder " + inner;
    return false;
  }
  std::string_view file = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  if (!isBareName(file, &inner)) {
    if (why) *why = "file " + inner;
    return false;
  }
  return true;
}

bool ContentFolder::resolve(std::string_view relative, std::string& fullPath, std::string& why) const {
  if (root_.empty()) {
    why = "no content folder is set";
    return false;
  }
  if (!isRelativePath(relative, &why)) return false;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(root_), ec);
  if (ec) {
    why = "content folder " + root_ + " cannot be read";
    return false;
  }
  fs::path full = fs::weakly_canonical(root / fs::path(std::string(relative)), ec);
  if (ec) {
    why = "path cannot be resolved";
    return false;
  }
  // A link inside the content folder must not lead out of it.
  auto rel = full.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") {
    why = "path leads outside the content folder";
    return false;
  }
  fullPath = full.string();
  return true;
}

bool ContentFolder::exists(std::string_view relative) const {
  std::string full, why;
  std::error_code ec;
  return resolve(relative, full, why) && fs::is_regular_file(full, ec);
}

bool ContentFolder::parseJson(std::string_view text, nlohmann::json& out, std::string& error) {
  bool tooDeep = false;
  // The parser itself keeps its own stack, so a deep file cannot overflow ours; containers nested
  // deeper than the cap are dropped and the whole file refused.
  auto cb = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth) {
      tooDeep = true;
      return false;
    }
    return !tooDeep;
  };
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), cb, true, false);
  } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers too large for a double
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> drop the bracket tag
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos) what = what.substr(p + 2);
    error = "malformed JSON: " + what;
    out = nullptr;
    return false;
  }
  if (tooDeep) {
    error = "malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    out = nullptr;
    return false;
  }
  return true;
}

bool ContentFolder::readJson(std::string_view relative, nlohmann::json& out, std::string& error) const {
  std::string full, why;
  if (!resolve(relative, full, why)) {
    error = std::string(relative) + ": refused path: " + why;
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) {
    error = std::string(relative) + ": missing file";
    return false;
  }
  auto bytes = fs::file_size(full, ec);
  if (ec || bytes > kMaxFileBytes) {
    error = std::string(relative) + ": file larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB";
    return false;
  }
  std::ifstream in(full, std::ios::binary);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = std::string(relative) + ": cannot be read";
    return false;
  }
  if (!parseJson(text, out, why)) {
    error = std::string(relative) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace platform
