#pragma once
// The backend of one engine: the SDL window with its GL context and the renderer, as an engine system
// (it lives and dies with the engine, its GL objects with it). Play opens a visible window; headless
// runs open a hidden one on the offscreen driver only for screenshots.
//
// Typical use (headless):   platform::sdl::installHeadlessCapture(engine);   // before the first capture
// Typical use (window):     Graphics::of(engine).open(options, error); then PlayLoop drives frames.
#include <string>

#include "platform/core/Engine.h"
#include "platform/sdl/GlesRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/ui/Rect.h"

struct SDL_Thread;

namespace platform::sdl {

class Graphics : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit Graphics(Engine& engine);
  ~Graphics() override;
  static Graphics& of(Engine& engine) { return engine.system<Graphics>(); }

  /// Opens the window and context, builds the renderer and installs it as the engine's capture
  /// backend; false with the reason (nothing stays open). With options.warmUp the context then goes to
  /// a thread that draws every program once (GlesRenderer::warmUp) while the caller goes on starting the
  /// game; whatever needs the context next (the first render, present, capture, renderer(), platform(),
  /// close) waits for that thread and takes the context back.
  bool open(const WindowOptions& options, std::string& error);
  bool isOpen() const { return platform_.isOpen() && renderer_.ready(); }
  void close();

  /// Draws a frame at the window's drawable size (no swap).
  /// The frame is laid out before the context is needed, so the first one is laid out while the warm-up
  /// may still be drawing.
  void render();
  /// Shows the frame drawn (the depth buffer's contents are dropped first: nothing reads them after).
  void present() {
    settle();
    renderer_.endWindowFrame();
    platform_.swapBuffers();
  }
  /// Rebuilds the GL context and every GL object from CPU data (a lost or reset device).
  bool recreateContext(std::string& error);
  /// Sets the engine's screen size (input, canvases, cameras) to the game's viewport in the window.
  void syncScreenSize();
  /// Where the game is drawn in the window's drawable surface, in pixels (gameViewport: a landscape
  /// window letterboxes the portrait game).
  Rect viewport() const;

  SdlPlatform& platform() {
    settle();
    return platform_;
  }
  GlesRenderer& renderer() {
    settle();
    return renderer_;
  }

 private:
  /// Waits for the warm-up thread, if one runs, and makes the context current here again.
  void settle();

  Engine& engine_;
  SdlPlatform platform_;
  GlesRenderer renderer_;
  SDL_Thread* warmUp_ = nullptr;  ///< an SDL thread: SDL frees what it keeps per thread when it ends
};

/// Gives headless runs real screenshots: opens a hidden window on SDL's offscreen driver (EGL, no
/// display needed; SDL_VIDEODRIVER, when set, is respected) with a GL ES context, and installs the
/// renderer as the engine's capture backend. Safe to call again. Returns false (and logs a warning:
/// captures then hold the camera's clear colour) when no context can be made.
bool installHeadlessCapture(Engine& engine);
/// The same for the running engine.
bool installHeadlessCapture();

}  // namespace platform::sdl
