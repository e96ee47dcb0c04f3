#pragma once
// `skillet-sprint --record FILE` and `skillet-sprint run --replay FILE`: the windowed game writes every
// input event it received and every frame's time step (platform/input/InputRecording.h); the headless
// replay plays the same steps from the same start (seed, screen size, stored keys) to the same trace and
// store. The recording's end line holds the digest of the store the game quit with, so a replay that
// went another way says so.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/CommandLine.h"

namespace platform {
class Engine;
}

namespace app {

using StoredKeys = std::vector<std::pair<std::string, int32_t>>;

/// Digest of stored keys (in key order): 16 hex digits.
std::string storeDigest(StoredKeys keys);
/// Digest of the running engine's stored keys.
std::string storeDigest(platform::Engine& engine);
/// Digest of every file under a content folder (relative names and bytes, in name order).
std::string contentDigest(const std::string& contentDir);
/// The stored keys of a data folder as they are on disk (none when it holds no store).
StoredKeys storedKeysIn(const std::string& dataDir);

/// Starts writing `options.recordFile`: after the window's screen size reached the engine, before the
/// session starts (the header takes the store as the game will find it). False with a one-line reason.
bool beginRecording(platform::Engine& engine, const Options& options, std::string& error);
/// A line about what the window did (pauses, the tap that continues); written before the next frame.
void markRecording(platform::Engine& engine, std::string_view what);
/// Writes the end line after the session quit. False (with the reason) when the file is incomplete.
bool endRecording(platform::Engine& engine, std::string& error);

/// `skillet-sprint run --replay FILE`: returns the exit code (0 same end as recorded, 1 the game reported
/// an error or the replay ended with another store, 2 a bad recording or arguments).
int runReplay(const Options& options);

}  // namespace app
