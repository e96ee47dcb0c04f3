#pragma once
// The content the build copies into the build folder, one folder up from the bench programs: the game
// looks for its content beside its own program, which a bench is not.
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

/// The build folder's content folder or archive, or "" when neither is there.
inline std::string buildContent() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path root = exe.parent_path().parent_path();
  for (const char* c : {"content", "content.pack"})
    if (std::filesystem::exists(root / c, ec)) return (root / c).string();
  return {};
}

}  // namespace bench
