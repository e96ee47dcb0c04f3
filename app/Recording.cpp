/*
 * Ties a game to its replay through digests. Recording puts the seed, screen size, content digest
 * and stored keys into a header, and closes with a digest of the store. The replay restores that
 * start, feeds each frame's events and time step to a new session, and compares the store digest
 * at the end. Stored keys are sorted before they are hashed or compared, so the order in which a
 * store lists them has no effect.
 */
#include "app/Recording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/GameSession.h"
#include "app/HeadlessRun.h"
#include "app/PrefsCommand.h"
#include "platform/assets/AssetSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/prefs/FolderLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderWorld.h"
#ifdef SKILLET_HAS_BACKEND
#include "platform/sdl/Graphics.h"
#endif

namespace fs = std::filesystem;

namespace app {

// Takes the keys by value, so the sort leaves the caller's list alone. Each pair is chained into
// one running hash as a "key=value" line: b=2, a=1 is hashed as "a=1\n", then "b=2\n".
std::string storeDigest(StoredKeys keys) {
  std::sort(keys.begin(), keys.end());
  uint64_t h = platform::fnv1a64("");
  for (const auto& [k, v] : keys) h = platform::fnv1a64(k + "=" + std::to_string(v) + "\n", h);
  return platform::hex64(h);
}

// Reads the keys the running engine holds, not the file on disk, so it gives the end state once
// the session has quit.
std::string storeDigest(platform::Engine& engine) {
  return storeDigest(platform::Prefs::of(engine).store().all());
}

std::string contentDigest(const std::string& contentDir) {
  // Names and bytes as the game reads them, so a folder and its packed archive give the same digest.
  std::string error;
  const std::shared_ptr<const platform::AssetSource> source = platform::openAssetSource(contentDir, error);
  std::vector<std::string> names;
  uint64_t h = platform::fnv1a64("");
  // A source that cannot be opened or listed gives the starting hash rather than an error, so
  // callers have just a digest to compare.
  if (!source || !source->listAll(names, error)) return platform::hex64(h);
  std::string bytes;
  for (const std::string& name : names) {
    h = platform::fnv1a64(name + "\n", h);
    // A file that cannot be read counts as an empty one. Its name is already in the hash, so it
    // still differs from a file that is absent.
    if (!source->read(name, bytes, std::string::npos / 2, error)) bytes.clear();
    h = platform::fnv1a64(bytes, h);
  }
  return platform::hex64(h);
}

// Opens a store only when its file exists; an empty folder name or a missing file gives no keys.
// The result is sorted because prepareDataFolder compares it with == and so depends on the order.
StoredKeys storedKeysIn(const std::string& dataDir) {
  std::error_code ec;
  const std::string path = prefsPathIn(dataDir);
  if (dataDir.empty() || !fs::exists(path, ec)) return {};
  platform::PrefsStore store(path);
  StoredKeys keys = store.all();
  std::sort(keys.begin(), keys.end());
  return keys;
}

namespace {
// Shared by recording and replay, so both digests follow the same rule for choosing the content.
std::string contentOf(const Options& o) {
  return o.contentDir.empty() ? bundledContentDir(o.programPath) : o.contentDir;
}
}  // namespace

bool beginRecording(platform::Engine& engine, const Options& o, std::string& error) {
  platform::RecordingHeader h;
  h.seed = o.seed;
  h.screenWidth = platform::Input::of(engine).screenWidth();
  h.screenHeight = platform::Input::of(engine).screenHeight();
  h.content = contentDigest(contentOf(o));
  h.store = storedKeysIn(o.dataDir);
  return platform::InputRecorder::of(engine).open(o.recordFile, h, error);
}

void markRecording(platform::Engine& engine, std::string_view what) {
  auto* recorder = engine.findSystem<platform::InputRecorder>();
  // Without a recorder in the engine there is nothing to mark, so callers need not ask whether
  // this game is being recorded.
  if (!recorder) return;
  recorder->mark(what);
  recorder->flush();  // a phone may end the app while it is away
}

bool endRecording(platform::Engine& engine, std::string& error) {
  auto* recorder = engine.findSystem<platform::InputRecorder>();
  // Having no open recording counts as success, so this can be called after any game.
  if (!recorder || !recorder->isOpen()) return true;
  if (recorder->finish(storeDigest(engine))) return true;
  error = "the recording could not be written completely (disk full?)";
  return false;
}

namespace {

/// The replay's data folder must start as the recorded game's did: a folder without a store gets the
/// recorded keys; one that holds a store must hold exactly those (a player's progress is never replaced).
bool prepareDataFolder(const std::string& dataDir, const StoredKeys& start, std::string& error) {
  // The error code is not looked at here: if the folder could not be made, writing the recorded
  // keys below fails and reports it.
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const std::string path = prefsPathIn(dataDir);
  if (fs::exists(path, ec)) {
    // The order of the keys in the recording is not relied on; a sorted copy is compared with the
    // sorted keys on disk.
    StoredKeys recorded = start;
    std::sort(recorded.begin(), recorded.end());
    if (storedKeysIn(dataDir) == recorded) return true;
    error =
        "the data folder '" + dataDir +
        "' holds stored keys other than those the recorded game started with; replay into an empty folder";
    return false;
  }
  // A recorded game that began without keys needs no store file, so none is made.
  if (start.empty()) return true;
  platform::PrefsStore store(path);
  for (const auto& [k, v] : start) store.setInt(k, v);
  store.save();
  // The result of flush decides success: the session must not start on keys that did not reach the
  // file.
  if (!store.flush()) {
    error = "cannot write the stored keys of the recording into '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace

int runReplay(const Options& options) {
  platform::Recording rec;
  std::string error;
  if (!platform::loadRecording(options.replayFile, rec, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  // A copy, so that the recorded seed can replace the one from the command line without changing
  // the caller's options.
  Options o = options;
  o.seed = rec.header.seed;
  // Other content only earns a warning, as the replay may still end the same way; the store digest
  // at the end decides.
  if (rec.header.content != contentDigest(contentOf(o)))
    std::fprintf(stderr, "warning: %s: recorded on other content than '%s'; the replay may go another way\n",
                 o.replayFile.c_str(), contentOf(o).c_str());
  // The folder is this replay's from before its store is prepared until the end.
  std::error_code ec;
  fs::create_directories(o.dataDir, ec);
  platform::FolderLock dataLock;
  if (dataLock.acquire(o.dataDir, error) == platform::FolderLock::Result::InUse) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  if (!prepareDataFolder(o.dataDir, rec.header.store, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }

  // Declared after dataLock and so destroyed before it: the folder stays locked until the session
  // is gone, on every return path.
  GameSession session;
  platform::Engine& engine = session.engine();
  // The window's screen, so that canvases, cameras and pointer pixels agree with the recorded game.
  platform::Input& input = platform::Input::of(engine);
  // Input and RenderWorld each keep a screen size; both are set together, at the start and at
  // every recorded resize.
  auto setScreen = [&](int w, int h) {
    input.setScreenSize(w, h);
    platform::RenderWorld::of(engine).setScreenSize(w, h);
  };
  setScreen(rec.header.screenWidth, rec.header.screenHeight);
  int code = 0;
  if (!session.start(o, error, code)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
#ifdef SKILLET_HAS_BACKEND
  if (!o.screenshots.empty()) platform::sdl::installHeadlessCapture(engine);
#endif
  // A requested frame count can shorten the replay but not lengthen it: of 600 recorded frames, a
  // request for 200 plays 200 and one for 900 plays 600.
  const long long frames = std::min<long long>(o.frames.value_or(static_cast<long long>(rec.frames.size())),
                                               static_cast<long long>(rec.frames.size()));
  // Frames count from 1 to match the screenshot requests, hence the f - 1 when indexing.
  for (long long f = 1; f <= frames; ++f) {
    const platform::RecordedFrame& fr = rec.frames[static_cast<std::size_t>(f - 1)];
    // Each frame owns a slice of the shared event list: first 5 and count 3 mean events 5, 6 and
    // 7. They are applied before the step, so that the step sees them.
    for (uint32_t i = fr.first; i < fr.first + fr.count; ++i) {
      const platform::RecordedEvent& e = rec.events[i];
      // A Screen event carries the new width and height in x and y.
      if (e.kind == platform::RecordedEvent::Kind::Screen)
        setScreen(static_cast<int>(e.x), static_cast<int>(e.y));
      else
        platform::applyRecordedEvent(input, e);
    }
    session.step(fr.dt);
    for (const ScreenshotRequest& s : o.screenshots)
      if (s.frame == f) takeScreenshot(s);
  }
  session.quit();
  // The recorded digest describes the end of the whole game, so a shortened replay is not compared
  // with it.
  if (frames == static_cast<long long>(rec.frames.size())) {
    const std::string end = storeDigest(engine);
    if (end != rec.endStore) {
      std::fprintf(
          stderr,
          "error: %s: the replay ended with other stored keys than the recorded game (%s, recorded %s)\n",
          o.replayFile.c_str(), end.c_str(), rec.endStore.c_str());
      return 1;
    }
  }
  return session.errorCount() > 0 ? 1 : 0;
}

}  // namespace app
