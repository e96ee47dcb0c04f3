#pragma once
// Files the game writes at a path it was given (a trace, a recording): made or truncated as a regular
// file, never a pipe, a device or a folder that happens to have that name (a pipe would hold the game
// until someone reads it).
#include <cstdio>
#include <string>

namespace platform {

/// Creates (or truncates) `path` for writing; nullptr with `why` ("is a pipe, a device or a folder, not
/// a file", the system's reason) when it cannot, at once.
std::FILE* createOutputFile(const std::string& path, std::string& why);

}  // namespace platform
