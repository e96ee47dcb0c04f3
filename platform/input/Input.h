#pragma once
// Pointer and keys of the running engine, as the game reads them during a frame.
//
// Conventions:
//   pixels      origin at the bottom left of the screen, y up; headless runs use a 1080x1920 screen
//   pointer     one finger (or the mouse's left button); a second press while held counts as a move
//   this frame  "went down / up this frame" compares the state after this frame's events with the state
//               after the previous frame's
//
// Feeding: the backend (SDL events) and input sources (the input script) push events at any time; they
// are applied in order in the Input stage of the next frame, before the UI pointer dispatch. A frame takes
// at most one press-or-release of the pointer and one of each key: a press and release pushed together
// (a click in the script, a very fast tap) are applied over two frames, so game code that polls
// pointerDownThisFrame() / pointerUpThisFrame() sees both, and the press is held for one frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class Input;

/// Something that pushes input events as time passes (the input script). Owned by the Input system.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Pushes every event due by `timeSeconds` (the engine's time of the frame being stepped).
  virtual void feed(Input& input, double timeSeconds) = 0;
};

/// What was pushed into the Input system (see the push functions of Input).
enum class InputEventKind : uint8_t { PointerDown, PointerMove, PointerUp, PointerUpAt, KeyDown, KeyUp };

/// Sees every event pushed into the Input system, as it is pushed (the recorder of a played game).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  /// `key` is the key's name for key events, empty otherwise; x, y are pixels (0 for PointerUp).
  virtual void inputPushed(InputEventKind kind, std::string_view key, float x, float y) = 0;
};

/// Finds the centre, in pixels, of the active screen-space object named `name`; false when there is none.
/// The UI module installs one so that the input script can click objects by name.
using ScreenObjectLocator = bool (*)(Engine& engine, std::string_view name, Vec2& centrePixels,
                                     std::string& whyNot);

class Input : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit Input(Engine& engine);
  static Input& of(Engine& engine) { return engine.system<Input>(); }
  /// The Input system of the current engine.
  static Input& get() { return of(Engine::current()); }

  // ---- state during a frame ----
  /// Pointer position in pixels (origin bottom left); the last known position when not held.
  Vec2 pointerPosition() const { return pointer_; }
  /// Whether the pointer is pressed.
  bool pointerHeld() const { return held_; }
  /// The pointer was pressed in this frame.
  bool pointerDownThisFrame() const { return held_ && !prevHeld_; }
  /// The pointer was released in this frame.
  bool pointerUpThisFrame() const { return !held_ && prevHeld_; }
  /// Key `name` went down in this frame ("N", "Escape"; names compare without regard to case).
  bool keyDown(std::string_view name) const;
  /// Key `name` is held.
  bool keyHeld(std::string_view name) const;
  /// Key `name` was released in this frame.
  bool keyUp(std::string_view name) const;

  /// Screen size in pixels (1080x1920 unless the backend sets the window's).
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Sets the screen size in pixels; sizes below 1 count as 1.
  void setScreenSize(int widthPixels, int heightPixels);

  // ---- feeding (applied in the next Input stage) ----
  /// The pointer goes down at (x, y) pixels.
  void pushPointerDown(float x, float y);
  /// The pointer moves to (x, y) pixels (held or not).
  void pushPointerMove(float x, float y);
  /// The pointer goes up where it is.
  void pushPointerUp();
  /// The pointer goes up at (x, y) pixels.
  void pushPointerUp(float x, float y);
  /// Key `name` is pressed and released (down in one frame, up in the next).
  void pushKey(std::string_view name);
  /// Key `name` goes down (held until pushKeyUp).
  void pushKeyDown(std::string_view name);
  /// Key `name` goes up.
  void pushKeyUp(std::string_view name);
  /// Events pushed and not yet applied.
  std::size_t pendingEventCount() const { return queue_.size(); }

  /// Adds an input source, fed at the start of every Input stage; the Input system owns it.
  InputSource& addSource(std::unique_ptr<InputSource> source);
  /// Removes (and frees) a source added before; unknown sources are ignored.
  void removeSource(InputSource& source);

  /// Sets the observer of pushed events (nullptr: none); not owned, must outlive its use.
  void setObserver(InputObserver* observer) { observer_ = observer; }

  /// The UI module's object locator (for clicks by object name); nullptr when no UI runs.
  void setScreenObjectLocator(ScreenObjectLocator locator) { locator_ = locator; }
  ScreenObjectLocator screenObjectLocator() const { return locator_; }
  Engine& engine() const { return engine_; }

  void onStage(FrameStage stage) override;

 private:
  using EventKind = InputEventKind;
  struct Event {
    EventKind kind;
    int key;  ///< index into keys_ for key events
    float x, y;
  };
  struct Key {
    std::string name;
    bool held = false;
    bool prevHeld = false;
    bool changedThisFrame = false;
  };
  int keyIndex(std::string_view name);  ///< adds the key when new
  const Key* findKey(std::string_view name) const;
  void applyEvents();
  void push(EventKind kind, int key, float x, float y);

  Engine& engine_;
  Vec2 pointer_{0, 0};
  bool held_ = false;
  bool prevHeld_ = false;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  std::vector<Event> queue_;
  std::vector<Key> keys_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  ScreenObjectLocator locator_ = nullptr;
  InputObserver* observer_ = nullptr;
};

}  // namespace platform
