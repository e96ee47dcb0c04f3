#pragma once
#include <iostream>
#include <ostream>
#include <string>

namespace app {

/// `skillet-sprint prefs --data-dir DIR`: prints every stored key as one JSON object on `out`. A read-out: it
/// moves, makes and writes nothing. A folder with no store prints {} (exit 0); a store the game would not read
/// as it is (damaged, newer, unreadable) prints one line on `err` saying so and returns 1.
int printPrefs(const std::string& dataDir, std::ostream& out, std::ostream& err = std::cerr);

/// Path of the store file in a data folder.
std::string prefsPathIn(const std::string& dataDir);

}  // namespace app
