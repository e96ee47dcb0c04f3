#pragma once
// Files and raw SQLite access for the store's tests: a fresh folder per test, and a second connection that
// looks at a store file the way an outsider (or a damaged disk) would.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skillet_test {

/// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool exists(const std::string& path);
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

/// Runs SQL on its own connection to `path` (asserts on failure).
void rawExec(const std::string& path, const std::string& sql);
/// `PRAGMA user_version` of the file.
int rawUserVersion(const std::string& path);
/// Every row of the prefs table, sorted by key.
std::vector<std::pair<std::string, int32_t>> rawRows(const std::string& path);
/// A store file as the game writes it (WAL, version 1) holding `rows`, closed cleanly.
void makeStore(const std::string& path, const std::vector<std::pair<std::string, int32_t>>& rows);

}  // namespace skillet_test
