/*
 * Starts SDL video, makes one window with an OpenGL ES 3.0 context, and takes them down in reverse
 * order. open() goes through hints, subsystem, GL attributes, window and context, and a failure at
 * one of the last three undoes what was already started. recreateContext() replaces the context
 * alone and keeps the window. To move the context to another thread, the holder calls
 * releaseCurrent() before the other calls makeCurrent().
 */
#include "platform/sdl/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>

namespace platform::sdl {

bool SdlPlatform::open(const WindowOptions& o, std::string& error) {
  close();
  // One finger is one pointer: the mouse arrives as a finger, and touches are not doubled as mouse events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // EGL on X11 too, as on the phone.
  SDL_SetHint("SDL_VIDEO_X11_FORCE_EGL", "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  const char* envDriver = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not set, so the offscreen driver is still asked
  // for.
  const bool wantOffscreen = o.preferOffscreenDriver && (envDriver == nullptr || *envDriver == '\0');
  if (wantOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL could not start video: ") + SDL_GetError();
    // videoStarted_ is still false here, so close() would skip this reset and the next open()
    // would inherit the offscreen driver.
    if (wantOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
  }
  videoStarted_ = true;

  // SDL reads these when it creates the window and the context, so they have to be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             o.width > 0 ? o.width : 540, o.height > 0 ? o.height : 960, flags);
  if (!window_) {
    // The message is put together before close(), since videoDriver() would answer "none" once
    // video has shut down.
    error =
        std::string("SDL could not open a window (video driver '") + videoDriver() + "'): " + SDL_GetError();
    close();
    return false;
  }
  if (!createContext(error)) {
    close();
    return false;
  }
  if (o.visible) SDL_SetWindowMinimumSize(window_, 90, 160);
  return true;
}

bool SdlPlatform::createContext(std::string& error) {
  SDL_GLContext ctx = SDL_GL_CreateContext(window_);
  if (!ctx) {
    error = std::string("SDL could not create an OpenGL ES 3.0 context (video driver '") + videoDriver() +
            "'): " + SDL_GetError();
    return false;
  }
  context_ = ctx;
  SDL_GL_MakeCurrent(window_, ctx);
  // Adaptive vsync where the driver has it, plain vsync otherwise.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  return true;
}

// Each step checks its own member, so this also cleans up after an open() that stopped halfway,
// and a second call does nothing.
void SdlPlatform::close() {
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
}

// If the new context cannot be made, the window stays open with no context: isOpen() is then
// false, and the call can be repeated.
bool SdlPlatform::recreateContext(std::string& error) {
  if (!window_) {
    error = "no window to make a context for";
    return false;
  }
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  return createContext(error);
}

bool SdlPlatform::makeCurrent() {
  return window_ && context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlPlatform::releaseCurrent() {
  if (window_ && context_) SDL_GL_MakeCurrent(window_, nullptr);
}

void SdlPlatform::swapBuffers() {
  if (window_) SDL_GL_SwapWindow(window_);
}

int SdlPlatform::displayRefreshRate() const {
  if (!window_) return 0;
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

// The interval belongs to the context current on the calling thread, so that thread must hold it.
bool SdlPlatform::setSwapInterval(int interval) {
  return context_ && SDL_GL_SetSwapInterval(interval) == 0;
}

void SdlPlatform::drawableSize(int& width, int& height) const {
  // 1 by 1 is the answer without a window and the least ever returned, so a caller may divide by
  // either side.
  width = height = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

const char* SdlPlatform::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "none";
}

std::string SdlPlatform::glVersion() const {
  if (!context_) return {};
  // The strings come from the calling thread's current context; a null one is shown as "?".
  const GLubyte* v = glGetString(GL_VERSION);
  const GLubyte* r = glGetString(GL_RENDERER);
  return std::string(v ? reinterpret_cast<const char*>(v) : "?") + " (" +
         (r ? reinterpret_cast<const char*>(r) : "?") + ")";
}

}  // namespace platform::sdl
