#pragma once
// The content the build copies into the build folder, one folder up from the bench programs: the game
// looks for its content beside its own program, which a bench is not. And a headless session on it.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/CommandLine.h"
#include "app/GameSession.h"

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

/// Starts `session` as `run` does, on seed 1 and the build's content, with a fresh data folder in the
/// temporary folder named after `name` and the process ("skillet-NAME-PID"). Returns that folder (remove
/// it once the session has quit), or an empty path with the reason in `error`.
inline std::filesystem::path startSession(app::GameSession& session, const std::string& name,
                                          std::string& error) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("skillet-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(data);
  app::Options options;
  options.command = app::Command::Run;
  options.dataDir = data.string();
  options.seed = 1;
  options.contentDir = buildContent();
  int code = 0;
  if (!session.start(options, error, code)) return {};
  return data;
}

}  // namespace bench
