#pragma once
#include "app/CommandLine.h"

namespace app {

/// `skillet-sprint run`: the game without a window at a fixed frame time, driven by an input script.
/// Runs until --frames, or until the script's last event plus a few seconds, or ten seconds when neither
/// is given. Returns the exit code: 0 done, 1 the game reported an error, 2 bad arguments.
int runHeadless(const Options& options);

/// Seconds a scripted run goes on after its last event, so its consequences play out.
inline constexpr double kScriptTailSeconds = 3.0;

}  // namespace app
