/*
 * Maps content-relative names to files under one root and opens them through the FileOpener.
 * exists and open both go through resolve, which refuses hidden and escaping names, and read
 * builds on open. list resolves a named folder the same way, while listAll walks the tree itself.
 * No listing or path is cached, so a call sees the disk as it is at that moment.
 */
#include "platform/assets/FolderAssets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

FolderAssets::FolderAssets(std::string root, FileOpener opener) : root_(std::move(root)), opener_(opener) {}

bool FolderAssets::resolve(std::string_view name, std::string& fullPath, std::string& error) const {
  if (root_.empty()) {
    error = "no content folder is set";
    return false;
  }
  // Joining a path with an absolute name can discard the root, and a NUL would cut the path short
  // in C calls.
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
    error = "not a name inside the content folder";
    return false;
  }
  // Hidden files and folders (".git", editor files) are not content, as the archive leaves them out.
  for (std::size_t start = 0;;) {
    // Tests the start of each component: "a/.git/x" passes at 0 and is refused at 2. "." and ".."
    // components are refused here too.
    if (start < name.size() && name[start] == '.') {
      error = "hidden file (name starting with '.')";
      return false;
    }
    const std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code ec;
  // weakly_canonical follows links in the part that exists and normalises the rest, so a missing
  // file still resolves and fails later in the opener.
  const fs::path root = fs::weakly_canonical(fs::path(root_), ec);
  if (ec) {
    error = "content folder " + root_ + " cannot be read";
    return false;
  }
  const fs::path full = fs::weakly_canonical(root / fs::path(std::string(name)), ec);
  if (ec) {
    error = "path cannot be resolved";
    return false;
  }
  // A link inside the content folder must not lead out of it.
  const fs::path rel = full.lexically_relative(root);
  // With root "/c", a link to "/etc/x" gives "../etc/x" and is refused; an empty result means no
  // relative path exists.
  if (rel.empty() || *rel.begin() == "..") {
    error = "path leads outside the content folder";
    return false;
  }
  fullPath = full.string();
  return true;
}

bool FolderAssets::exists(std::string_view name) const {
  std::string full, why;
  if (!resolve(name, full, why)) return false;
  std::error_code ec;
  // Folders are ruled out first because opening one for reading can succeed on some platforms.
  if (fs::is_directory(full, ec)) return false;
  return opener_(full, why) != nullptr;
}

std::unique_ptr<AssetStream> FolderAssets::open(std::string_view name, std::string& error) const {
  std::string full;
  if (!resolve(name, full, error)) return nullptr;
  std::error_code ec;
  if (fs::is_directory(full, ec)) {
    error = "a folder, not a file";
    return nullptr;
  }
  return opener_(full, error);
}

bool FolderAssets::read(std::string_view name, std::string& out, std::size_t maxBytes, std::string& error) const {
  std::unique_ptr<AssetStream> s = open(name, error);
  return s && readAll(*s, out, maxBytes, error);
}

bool FolderAssets::list(std::string_view folder, std::vector<std::string>& names, std::string& error) const {
  names.clear();
  std::string full;
  if (folder.empty()) {
    // resolve refuses an empty name, so the top folder uses root_ directly.
    full = root_;
  } else if (!resolve(folder, full, error)) {
    return false;
  }
  std::error_code ec;
  fs::directory_iterator it(full, ec);
  if (ec) {
    error = "folder cannot be listed";
    return false;
  }
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  for (const fs::directory_entry& e : it) {
    const std::string leaf = e.path().filename().string();
    if (leaf.front() != '.' && e.is_regular_file(ec)) names.push_back(prefix + leaf);
  }
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return true;
}

bool FolderAssets::listAll(std::vector<std::string>& names, std::string& error) const {
  names.clear();
  std::error_code ec;
  const fs::path root(root_);
  fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (!leaf.empty() && leaf.front() == '.') {
      // Without this the walk would enter ".git" and list "config", whose own name has no leading
      // dot.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) names.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) {
    error = "folder cannot be listed";
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace platform
