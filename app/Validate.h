#pragma once
#include <ostream>

#include "app/CommandLine.h"

namespace app {

/// `skillet-sprint validate`: loads every scene of the build list without running it and lists every
/// finding, one line each. Returns 0 when clean, 1 with findings, 2 when the content cannot be read.
int validateContent(const Options& options, std::ostream& out);

}  // namespace app
