#pragma once
#include <ostream>
#include <string>

namespace app {

/// `skillet-sprint prefs --data-dir DIR`: prints every stored key as one JSON object. A folder with no
/// store prints {} and creates nothing. Returns the exit code.
int printPrefs(const std::string& dataDir, std::ostream& out);

/// Path of the store file in a data folder.
std::string prefsPathIn(const std::string& dataDir);

}  // namespace app
