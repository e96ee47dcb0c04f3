#include "app/PrefsCommand.h"

#include <filesystem>

#include "platform/prefs/PrefsJson.h"
#include "platform/prefs/PrefsStore.h"

namespace app {

std::string prefsPathIn(const std::string& dataDir) { return (std::filesystem::path(dataDir) / "prefs.sqlite3").string(); }

int printPrefs(const std::string& dataDir, std::ostream& out) {
  std::error_code ec;
  const std::string path = prefsPathIn(dataDir);
  if (!std::filesystem::exists(path, ec)) {
    out << "{}\n";
    return 0;
  }
  platform::PrefsStore store(path);
  out << platform::prefsToJson(store.all()) << "\n";
  return 0;
}

}  // namespace app
