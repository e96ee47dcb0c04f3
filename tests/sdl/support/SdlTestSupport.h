#pragma once
// Shared pieces of the backend tests: a temporary data folder, the kitchen fixture scene in a real game
// session, an offscreen GL context (tests skip when none can be made), and reading captured pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "platform/core/Math.h"
#include "platform/render/Capture.h"

namespace platform {
class Camera;
}

namespace sdltest {

struct TempDir {
  std::filesystem::path path;
  TempDir();
  ~TempDir();
};

/// Keeps the shared libraries loaded so far (the GL driver's) until exit, so the sanitizer names their leaks.
void pinLoadedLibraries();

/// The fixture content (a track, pans, a meal, doors, a band, a score board and a level canvas) with the
/// game's font, as a content archive.
std::string kitchenContent();

/// A game session on the kitchen fixture with its own data folder.
struct Kitchen {
  TempDir dir;
  std::unique_ptr<app::GameSession> session;
  /// Starts the session and opens the offscreen GL context; false with `why` when either fails.
  bool start(std::string& why, bool openGraphics = true);
  platform::Engine& engine() { return session->engine(); }
  /// Steps `frames` frames of 1/60 s.
  void step(int frames);
  /// Captures the main camera at 1080x1920.
  platform::PixelImage capture();
};

/// Opens the offscreen GL context and installs the renderer as the engine's capture backend (as the
/// headless run does); false with `why` when no context can be made.
bool openCapture(platform::Engine& engine, std::string& why);

struct Rgb {
  int r = 0, g = 0, b = 0;
};
/// Average colour of a square of `half` pixels around (x, y) (y from the top).
Rgb averageAround(const platform::PixelImage& img, int x, int y, int half = 3);
/// Pixel of a world point in a capture of that camera at the image's size (y from the top).
void pixelOf(platform::Camera& cam, const platform::Vec3& world, const platform::PixelImage& img, int& x, int& y);
/// Largest per-channel difference between two colours.
int difference(const Rgb& a, const Rgb& b);

}  // namespace sdltest

#define SKIP_WITHOUT_GL(kitchen)                                   \
  do {                                                             \
    std::string why_;                                              \
    if (!(kitchen).start(why_)) GTEST_SKIP() << why_;              \
  } while (0)
