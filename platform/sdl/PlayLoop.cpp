#include "platform/sdl/PlayLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"
#include "platform/sdl/Graphics.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"

namespace platform::sdl {

namespace {
constexpr float kNominalFrame = 1.f / 60.f;
}

PlayLoop::PlayLoop(Engine& engine, Graphics& graphics) : engine_(engine), graphics_(graphics) {}

Vec2 PlayLoop::toScreen(float nx, float ny) const {
  // SDL gives finger positions over the window as 0..1 from the top left; the engine counts pixels from
  // the bottom left.
  // A letterboxed window: positions over the bars are taken at the game's nearest edge.
  const Input& in = Input::of(engine_);
  const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
  if (graphics_.isOpen()) {
    int ww = 1, wh = 1;
    graphics_.platform().drawableSize(ww, wh);
    const Rect vp = graphics_.viewport();
    const float fx = (std::clamp(nx, 0.f, 1.f) * static_cast<float>(ww) - vp.x) / vp.width;
    const float fy = ((1.f - std::clamp(ny, 0.f, 1.f)) * static_cast<float>(wh) - vp.y) / vp.height;
    return {std::clamp(fx, 0.f, 1.f) * w, std::clamp(fy, 0.f, 1.f) * h};
  }
  return {std::clamp(nx, 0.f, 1.f) * w, (1.f - std::clamp(ny, 0.f, 1.f)) * h};
}

void PlayLoop::saveStore() {
  PrefsStore& store = Prefs::of(engine_).store();
  store.save();
  if (!store.flush()) log::warning("going to the background: the stored preferences could not be committed");
  ++saves_;
}

void PlayLoop::pause(Reason r, double now) {
  const bool was = paused();
  pauseReasons_ |= r;
  if (was) return;
  tell(r == FocusLost ? "pause focus-lost" : r == Minimised ? "pause minimised" : "pause background");
  wasInPlay_ = inPlay(now) || awaitingTap_;
  engine_.applicationPause(true);         // what the game settles now goes into this commit
  Services::of(engine_).audio().pause();  // nothing sounds while the game is away
  saveStore();
  if (finger_ != -1) {
    // The finger is gone by the time we come back.
    Input::of(engine_).pushPointerUp();
    finger_ = -1;
    swallowRelease_ = false;
  }
}

void PlayLoop::resume(Reason r, double now) {
  (void)now;
  if (!(pauseReasons_ & r)) return;
  pauseReasons_ &= static_cast<uint8_t>(~r);
  if (paused()) return;
  resetClock_ = true;
  engine_.applicationPause(false);
  tell("resume");
  if (wasInPlay_) {
    awaitingTap_ = true;  // the sound comes back with the game, on the tap that takes the overlay away
    tell("overlay");
  } else {
    Services::of(engine_).audio().resume();
  }
}

void PlayLoop::pointerDown(float nx, float ny, int64_t finger, double now) {
  if (finger_ != -1) return;  // one finger is the pointer; others are ignored until it lifts
  finger_ = finger;
  // A click into the window gives it focus back, whatever the window manager says.
  if (pauseReasons_ == FocusLost) resume(FocusLost, now);
  if (awaitingTap_) {
    awaitingTap_ = false;
    tell("overlay-tap");
    swallowRelease_ = true;
    resetClock_ = true;
    Services::of(engine_).audio().resume();
    return;
  }
  lastTouch_ = now;
  const Vec2 p = toScreen(nx, ny);
  Input::of(engine_).pushPointerDown(p.x, p.y);
}

bool PlayLoop::handleEvent(const SDL_Event& e, double now) {
  Input& input = Input::of(engine_);
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_APP_TERMINATING:
      saveStore();  // best effort: the system may not wait for the quit steps
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      pause(Background, now);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      resume(Background, now);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pause(FocusLost, now);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          resume(FocusLost, now);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          pause(Minimised, now);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          resume(Minimised, now);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // A running loop draws the next frame anyway; a paused one shows what it showed last.
          if (paused() && graphics_.isOpen()) {
            draw();
            ++redraws_;
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          graphics_.syncScreenSize();
          displayAsked_ = false;
          break;
        case SDL_WINDOWEVENT_MOVED:
          displayAsked_ = false;  // perhaps onto another display
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET: {
      std::string error;
      if (!graphics_.recreateContext(error)) {
        log::error("graphics: the device was reset and no new context could be made: " + error);
        return false;
      }
      break;
    }
    case SDL_FINGERDOWN:
      pointerDown(e.tfinger.x, e.tfinger.y, static_cast<int64_t>(e.tfinger.fingerId), now);
      break;
    case SDL_FINGERMOTION:
      if (static_cast<int64_t>(e.tfinger.fingerId) == finger_ && !swallowRelease_) {
        lastTouch_ = now;
        const Vec2 p = toScreen(e.tfinger.x, e.tfinger.y);
        input.pushPointerMove(p.x, p.y);
      }
      break;
    case SDL_FINGERUP:
      if (static_cast<int64_t>(e.tfinger.fingerId) == finger_) {
        finger_ = -1;
        if (swallowRelease_) {
          swallowRelease_ = false;
        } else {
          const Vec2 p = toScreen(e.tfinger.x, e.tfinger.y);
          input.pushPointerUp(p.x, p.y);
        }
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && !awaitingTap_ && !paused()) {
        const SDL_Keycode sym = e.key.keysym.sym;
        const char* name = SDL_GetKeyName(sym);
        const auto end = keysDown_.begin() + static_cast<std::ptrdiff_t>(keysDownCount_);
        if (name && *name && std::find(keysDown_.begin(), end, sym) == end &&
            keysDownCount_ < keysDown_.size()) {
          keysDown_[keysDownCount_++] = sym;
          input.pushKeyDown(name);
        }
      }
      break;
    case SDL_KEYUP: {
      // Only a key whose press went in is released: one pressed behind the overlay or while paused
      // never reached the game.
      const SDL_Keycode sym = e.key.keysym.sym;
      const auto end = keysDown_.begin() + static_cast<std::ptrdiff_t>(keysDownCount_);
      const auto at = std::find(keysDown_.begin(), end, sym);
      if (at != end) {
        *at = keysDown_[--keysDownCount_];
        const char* name = SDL_GetKeyName(sym);
        if (name && *name) input.pushKeyUp(name);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

bool PlayLoop::pollEvents(double now) {
  SDL_Event e;
  bool keepGoing = true;
  while (SDL_PollEvent(&e))
    if (!handleEvent(e, now)) keepGoing = false;
  return keepGoing;
}

bool PlayLoop::inPlay(double now) const {
  return now - lastTouch_ < kPlayTouchWindow || now - lastMotion_ < kPlayMotionWindow;
}

int PlayLoop::frameTarget() const {
  int rate = displayRate_ > 0 ? displayRate_ : kUnknownDisplayRate;
  if (maxFrameRate_ > 0) rate = std::min(rate, maxFrameRate_);
  const int target = engine_.time().targetFrameRate;
  if (target > 0) rate = std::min(rate, target);
  return std::max(rate, 1);
}

double PlayLoop::frameBudget(double now) const {
  if (graphics_.isOpen()) {
    // What the player sees decides: a still picture with no finger down is drawn at the idle rate.
    if (!pictureMoving() && finger_ == -1) return 1.0 / kIdleFrameRate;
  } else if (!inPlay(now) && !animating_) {
    // No picture to go by: something animating keeps the full rate with nobody touching.
    return 1.0 / kIdleFrameRate;
  }
  return 1.0 / frameTarget();
}

void PlayLoop::draw() {
  // Drawing steps nothing: the same scene gives the same picture.
  graphics_.render();
  if (awaitingTap_) {
    int w = 1, h = 1;
    graphics_.platform().drawableSize(w, h);
    graphics_.renderer().renderOverlay(kOverlayText, w, h);
  }
  graphics_.present();
}

bool PlayLoop::frame(double now) {
  if (paused()) return false;
  float dt = kNominalFrame;
  if (resetClock_) {
    // Coming back (or starting): the time away is not game time.
    resetClock_ = false;
  } else {
    dt = static_cast<float>(now - lastFrame_);
  }
  lastFrame_ = now;
  dt = std::clamp(dt, 0.f, engine_.time().maxDeltaTime);
  bool stepped = false;
  if (!awaitingTap_) {
    engine_.step(dt);
    ++stepped_;
    stepped = true;
    if (const Camera* cam = Camera::main()) {
      const Vec3 p = cam->object().position();
      if (haveCameraPos_ && glm::length(p - lastCameraPos_) > 1e-4f) lastMotion_ = now;
      lastCameraPos_ = p;
      haveCameraPos_ = true;
    }
    const Tweens* tweens = engine_.findSystem<Tweens>();
    const Routines* routines = engine_.findSystem<Routines>();
    animating_ = (tweens && tweens->activeCount() > 0) || (routines && routines->routineCount() > 0);
  }
  const bool playing = inPlay(now) || awaitingTap_;
  if (playing && screensaverAllowed_) {
    SDL_DisableScreenSaver();
    screensaverAllowed_ = false;
  } else if (!playing && !screensaverAllowed_) {
    SDL_EnableScreenSaver();
    screensaverAllowed_ = true;
  }
  if (graphics_.isOpen()) {
    if (!displayAsked_) {
      displayRate_ = graphics_.platform().displayRefreshRate();
      displayAsked_ = true;
    }
    draw();
    stillFrames_ = graphics_.renderer().pictureChanged() ? 0 : std::min(stillFrames_ + 1, 1000);
  }
  return stepped;
}

}  // namespace platform::sdl
