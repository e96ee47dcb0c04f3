#pragma once
// The SDL side of the backend: the video subsystem, one window and its OpenGL ES 3.0 context, the same
// code path as the phone build. A visible window plays the game; a hidden window on SDL's "offscreen"
// driver (EGL, no display) gives a context for screenshots of headless runs.
#include <string>

struct SDL_Window;

namespace platform::sdl {

/// How the window is made.
struct WindowOptions {
  int width = 540;  ///< window size in screen coordinates
  int height = 960;
  bool visible = true;  ///< false: a hidden window used only for its context (captures)
  /// Use SDL's offscreen video driver unless SDL_VIDEODRIVER names another (headless captures).
  bool preferOffscreenDriver = false;
  std::string title = "Skillet Sprint";
  /// Draw every program once on a thread of its own while the game starts (Graphics::open), so the
  /// first frame costs what a steady one does. Headless captures, which draw off the window, do not.
  bool warmUp = true;
};

class SdlPlatform {
 public:
  SdlPlatform() = default;
  ~SdlPlatform() { close(); }
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  /// Starts SDL video, opens the window and an OpenGL ES 3.0 context, vsync on. On failure returns false
  /// with a one-line reason (what SDL said) and leaves nothing open.
  bool open(const WindowOptions& options, std::string& error);
  /// Closes the context, the window and SDL video (safe when not open).
  void close();
  bool isOpen() const { return window_ != nullptr && context_ != nullptr; }

  /// Drops the GL context and makes a new one on the same window (a lost device). Every GL object of the
  /// old context is gone afterwards; the renderer rebuilds its own.
  bool recreateContext(std::string& error);
  /// Makes the context current on the calling thread (one thread at a time has it); false when it cannot.
  bool makeCurrent();
  /// Leaves the calling thread with no current context, so another thread may take it.
  void releaseCurrent();
  void swapBuffers();
  /// 1 = vsync, 0 = none; returns whether SDL accepted it.
  bool setSwapInterval(int interval);
  /// The refresh rate of the display the window is on (SDL's display mode), 0 when SDL does not know it.
  int displayRefreshRate() const;
  /// Size of the window's drawing surface in pixels (differs from the window size on high-DPI screens).
  void drawableSize(int& width, int& height) const;
  SDL_Window* window() const { return window_; }
  /// Name of the video driver in use ("x11", "wayland", "offscreen", ...).
  const char* videoDriver() const;
  /// "OpenGL ES 3.2 Mesa ..." of the current context.
  std::string glVersion() const;

 private:
  bool createContext(std::string& error);
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  ///< SDL_GLContext
  bool videoStarted_ = false;
};

}  // namespace platform::sdl
