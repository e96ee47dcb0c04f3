#include "platform/sdl/Graphics.h"

#include <SDL2/SDL.h>

#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Sanitizer.h"
#include "platform/core/SystemOrder.h"
#include "platform/input/Input.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Rect.h"

namespace platform::sdl {

Graphics::Graphics(Engine& engine) : engine_(engine) {}

Graphics::~Graphics() {
  close();
}

bool Graphics::open(const WindowOptions& options, std::string& error) {
  if (isOpen()) return true;
  if (!platform_.open(options, error)) return false;
  renderer_.atlas().useAssets(&Assets::of(engine_));  // the font ships in the content
  if (!renderer_.initGl(error)) {
    error = "the renderer could not start on " + platform_.glVersion() + ": " + error;
    platform_.close();
    return false;
  }
  log::info("graphics: " + platform_.glVersion() + " on the '" + platform_.videoDriver() + "' video driver");
  Capture::of(engine_).setBackend([this](Camera& camera, int w, int h, PixelImage& out) {
    if (!isOpen()) return false;
    settle();
    platform_.makeCurrent();
    return renderer_.capture(engine_, camera, w, h, out);
  });
  if (options.warmUp) {
    // The drivers' work for the frame's states, while this thread goes on starting the game: the context
    // is current on one thread at a time, so it goes over to the warm-up and comes back in settle().
    platform_.releaseCurrent();
    const auto run = [](void* self) {
      auto& g = *static_cast<Graphics*>(self);
      if (!g.platform_.makeCurrent()) return 0;  // the first frame does that work itself
      g.renderer_.warmUp();
      g.platform_.releaseCurrent();
      return 0;
    };
    warmUp_ = SDL_CreateThread(run, "gl-warm-up", this);
    if (!warmUp_) platform_.makeCurrent();  // no thread to be had: the first frame does that work itself
  }
  return true;
}

void Graphics::settle() {
  if (!warmUp_) return;
  SDL_WaitThread(warmUp_, nullptr);
  warmUp_ = nullptr;
  platform_.makeCurrent();
}

void Graphics::close() {
  settle();
  if (platform_.isOpen()) {
    platform_.makeCurrent();
    renderer_.releaseGl(true);
  }
  platform_.close();
}

Rect Graphics::viewport() const {
  int w = 1, h = 1;
  platform_.drawableSize(w, h);
  return gameViewport(w, h);
}

void Graphics::syncScreenSize() {
  // The engine's screen is the game's viewport: a landscape window letterboxes the portrait game.
  const Rect vp = viewport();
  const int w = static_cast<int>(vp.width), h = static_cast<int>(vp.height);
  Input::of(engine_).setScreenSize(w, h);
  RenderWorld::of(engine_).setScreenSize(w, h);
}

void Graphics::render() {
  if (!isOpen()) return;
  const Rect vp = viewport();
  const int w = static_cast<int>(vp.width), h = static_cast<int>(vp.height);
  renderer_.prepareFrame(engine_, w, h);  // makes no GL call
  settle();
  renderer_.drawPreparedFrame(w, h, static_cast<int>(vp.x), static_cast<int>(vp.y));
}

bool Graphics::recreateContext(std::string& error) {
  settle();
  // The old context's objects are gone with it: forget their names, delete nothing.
  renderer_.releaseGl(false);
  if (!platform_.recreateContext(error)) return false;
  if (!renderer_.initGl(error)) return false;
  log::info("graphics: context rebuilt (" + platform_.glVersion() + ")");
  return true;
}

bool installHeadlessCapture(Engine& engine) {
  Graphics& g = Graphics::of(engine);
  if (g.isOpen()) return true;
  WindowOptions o;
  o.visible = false;
  o.preferOffscreenDriver = true;
  o.width = 64;
  o.height = 64;
  o.warmUp = false;  // captures draw into framebuffers of their own
  std::string error;
  if (g.open(o, error)) return true;
  log::warning("screenshots: no GL context (" + error + "); captures hold the camera's clear colour");
  return false;
}

bool installHeadlessCapture() {
  return installHeadlessCapture(Engine::current());
}

}  // namespace platform::sdl

#if SKILLET_ASAN
// Sanitized builds: what the system's GL driver (Mesa, its LLVM shader compiler, EGL) keeps until exit
// is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\n"
         "leak:libglapi.so\nleak:libEGL.so\nleak:libGLdispatch.so\nleak:libdrm\n";
}
#endif

namespace platform::sdl {

SystemOrder Graphics::order() const {
  return SystemOrder::Graphics;
}

}  // namespace platform::sdl
