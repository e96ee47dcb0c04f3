#pragma once
// The frame loop of the windowed game: SDL events into the engine (one finger as the pointer, keys by
// name, window size), the app lifecycle, and one step + draw + present per frame with real frame time.
//
// Lifecycle:
//   - focus lost, minimised, hidden or going to the background: the loop pauses (no frame time
//     accumulates), the audio service pauses, and the stored preferences are committed in that event's
//     handler, before it returns (a phone may kill the app right after);
//   - coming back while a run was under way, the game stays frozen and silent behind a small "Tap to
//     continue" overlay until the next touch, which is taken by the overlay (not passed to the game) and
//     brings the sound back; coming back outside a run, the sound comes back at once;
//   - a reset render device rebuilds the context and every GL object;
//   - the system asking a paused window to redraw (exposed) gets the last frame again, not black;
//   - outside a run (no touch for a while and the main camera still) the screensaver may start;
//   - when nothing the player can see moves (the renderer laid out the same picture two frames running,
//     and no finger is down) the loop runs at 30 frames a second: a tween or a routine that moves
//     nothing on screen (or only the world behind a panel that hides it) does not keep it faster; without
//     a window, nothing animating (no tween running, no routine alive) outside a run does;
//   - otherwise it runs at the frame target: the engine's target frame rate (Time::targetFrameRate, any
//     when not set), no more than the display's refresh rate (SDL's display mode; 60 when unknown) and
//     no more than the loop's cap, 60 by default (setMaxFrameRate: a phone of 90 or 120 Hz may go higher).
//
// frameBudget is all a driver needs to pace frames: a blocking loop sleeps out the budget after frame(),
// a browser's frame callback skips callbacks that come sooner.
//
// Time comes from the caller (seconds, any origin), so tests drive the loop with synthetic events and a
// fixed clock.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"

union SDL_Event;

namespace platform {
class Engine;
}

namespace platform::sdl {

class Graphics;

class PlayLoop {
 public:
  /// Frames per second outside a run.
  static constexpr double kIdleFrameRate = 30.0;
  /// The frame target's cap unless set otherwise.
  static constexpr int kDefaultMaxFrameRate = 60;
  /// Frames a second assumed for a display whose rate SDL does not know.
  static constexpr int kUnknownDisplayRate = 60;
  /// A touch this recent (seconds) means a run is under way.
  static constexpr double kPlayTouchWindow = 20.0;
  /// The main camera moved this recently (seconds): a run is under way.
  static constexpr double kPlayMotionWindow = 1.5;

  PlayLoop(Engine& engine, Graphics& graphics);

  /// Handles one SDL event at time `now`. Returns false when the app should quit.
  bool handleEvent(const SDL_Event& event, double now);
  /// Polls every pending SDL event; false when the app should quit.
  bool pollEvents(double now);
  /// One frame at time `now`: steps the engine with the real frame time (clamped to the engine's
  /// maximum) unless paused or frozen, draws and presents (not while paused). Returns whether the
  /// engine was stepped.
  bool frame(double now);

  bool paused() const { return pauseReasons_ != 0; }
  /// The "Tap to continue" overlay is up (the game is frozen).
  bool awaitingTap() const { return awaitingTap_; }
  /// Whether the loop thinks a run is under way (full frame rate, no screensaver).
  bool inPlay(double now) const;
  /// Whether something on screen animates (a tween running or a routine alive) as of the last step.
  bool animating() const { return animating_; }
  /// Seconds a frame should take at `now`: the idle rate when nothing on screen moves, else the frame
  /// target's.
  double frameBudget(double now) const;
  /// The frames a second aimed at while something moves: the engine's target, the display's rate and the
  /// cap, whichever is lowest.
  int frameTarget() const;
  /// Caps the frame target (frames a second; 0 or less: the display's rate is the only cap).
  void setMaxFrameRate(int framesPerSecond) { maxFrameRate_ = framesPerSecond; }
  /// Whether the last frames drawn showed anything move (false without a window: see animating()).
  bool pictureMoving() const { return stillFrames_ < 2; }
  /// Times a paused window was drawn again because the system asked for it.
  int redraws() const { return redraws_; }
  /// Frames stepped so far.
  int64_t framesStepped() const { return stepped_; }
  /// Times the stored preferences were committed by the lifecycle (tests read it).
  int savesOnPause() const { return saves_; }

  /// Told what the loop does to the game's clock, as it happens: "pause focus-lost" (or minimised,
  /// background), "resume", "overlay" (frozen until a tap), "overlay-tap" (the tap that continues).
  void setLifecycleListener(std::function<void(const char*)> listener) { listener_ = std::move(listener); }

  /// The overlay's text.
  static constexpr const char* kOverlayText = "Tap to continue";

 private:
  enum Reason : uint8_t { FocusLost = 1, Minimised = 2, Background = 4 };
  void pause(Reason r, double now);
  void resume(Reason r, double now);
  void saveStore();
  void tell(const char* what) {
    if (listener_) listener_(what);
  }
  void draw();
  void pointerDown(float nx, float ny, int64_t finger, double now);
  Vec2 toScreen(float nx, float ny) const;

  Engine& engine_;
  Graphics& graphics_;
  uint8_t pauseReasons_ = 0;
  bool awaitingTap_ = false;
  bool swallowRelease_ = false;  ///< the overlay took the press; its release goes nowhere too
  bool resetClock_ = true;
  bool wasInPlay_ = false;
  double lastFrame_ = 0.0;
  double lastTouch_ = -1e9;
  double lastMotion_ = -1e9;
  Vec3 lastCameraPos_{0, 0, 0};
  bool haveCameraPos_ = false;
  bool animating_ = false;
  int stillFrames_ = 0;  ///< frames drawn in a row that showed the same picture as the one before
  int maxFrameRate_ = kDefaultMaxFrameRate;
  int displayRate_ = 0;  ///< the display's refresh rate, 0 when not known (asked again as the window moves)
  bool displayAsked_ = false;
  int redraws_ = 0;
  int64_t finger_ = -1;  ///< the finger that is the pointer, -1 when up
  /// Keys whose press went to the engine and whose release has not: a release is passed on for these
  /// alone, even when the press has not been applied yet (a quick tap's press and release in one poll).
  std::array<int32_t, 16> keysDown_{};  // SDL key codes
  std::size_t keysDownCount_ = 0;
  int64_t stepped_ = 0;
  int saves_ = 0;
  bool screensaverAllowed_ = true;
  std::function<void(const char*)> listener_;
};

}  // namespace platform::sdl
