/*
 * Inspects the preference store in a data folder and prints its values as JSON, or reports why it
 * cannot.
 */
#include "app/PrefsCommand.h"

#include <filesystem>

#include "platform/prefs/PrefsJson.h"
#include "platform/prefs/PrefsStore.h"

namespace app {

std::string prefsPathIn(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "prefs.sqlite3").string();
}

int printPrefs(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  const platform::PrefsInspection look = platform::PrefsStore::inspect(prefsPathIn(dataDir));
  using State = platform::PrefsInspection::State;
  switch (look.state) {
    case State::Absent:
      // No store yet counts as empty preferences, not as a failure.
      out << "{}\n";
      return 0;
    case State::Sound:
      out << platform::prefsToJson(look.values) << "\n";
      return 0;
    case State::Damaged:
    case State::Newer:
    case State::Unreadable:
    case State::InUse:
      break;
  }
  // Damaged, newer, unreadable and in-use stores all end here, with nothing written to `out`.
  err << "error: prefs: " << look.problem << "\n";
  return 1;
}

}  // namespace app
