#pragma once
#include "app/CommandLine.h"

namespace app {

/// `skillet-sprint run`: the game without a window at a fixed frame time, driven by an input script.
/// Runs until --frames, or until the script's last event plus a few seconds, or ten seconds when neither
/// is given. Returns the exit code: 0 done, 1 the game reported an error, 2 bad arguments.
int runHeadless(const Options& options);

/// Writes the main camera's picture at 1080x1920 to the request's file (errors are logged).
void takeScreenshot(const ScreenshotRequest& request);

/// Seconds a scripted run goes on after its last event, so its consequences play out.
inline constexpr double kScriptTailSeconds = 3.0;

}  // namespace app
