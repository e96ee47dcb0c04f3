#pragma once
// skillet-sprint with no command: the game in a resizable portrait window, the same session as `run`
// with real frame time, until the window is closed.
#include "app/CommandLine.h"

namespace app {

/// Opens the window and plays; returns the exit code (0 closed normally, 1 the game or the window
/// failed, 2 bad arguments).
int playInWindow(const Options& options);

}  // namespace app
