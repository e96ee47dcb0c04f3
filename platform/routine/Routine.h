#pragma once
// Routine: a C++20 coroutine that runs on behalf of a component over several frames.
//
//   Routine PanScript::ShakeThenServe() {
//     co_await platform::wait(0.25f);     // seconds of game time
//     ShakePan();
//     co_await platform::nextFrame();
//     co_await ServeMeal();               // a child routine: runs now, the parent goes on when it ends
//   }
//   ... platform::startRoutine(*this, ShakeThenServe());
//
// A Routine object owns its frame until it is handed to startRoutine (or awaited by a parent); a Routine
// dropped unstarted destroys its frame without running any of its body. Frames come from FramePool.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/routine/FramePool.h"

namespace platform {

class Engine;
class Routines;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      // A child hands control straight back to the parent that awaited it.
      if (Handle parent = h.promise().parent) return parent;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Engine* engine = nullptr;  ///< set when started (or inherited from the awaiting parent)
    Handle parent;             ///< routine awaiting this one
    Handle child;              ///< routine this one awaits (owned; destroyed with this frame's chain)
    double resumeAt = 0.0;     ///< engine time at which the current wait is over
    int64_t readyFrame = 0;    ///< first frame in which it may resume
    /// The routine's own time: when the step it is running was due (the end of its last wait, not the
    /// frame that noticed it). Waits count from here, so a sequence of short waits keeps its total.
    double clock = 0.0;
    bool timedWait = false;    ///< the current wait is wait(seconds), not nextFrame()

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept { std::terminate(); }
    static void* operator new(std::size_t size) { return FramePool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { FramePool::release(p, size); }
  };

  /// Awaiting a child routine: the child runs at once; the parent resumes when the child ends.
  struct ChildAwaiter {
    Handle child;
    Handle parent;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
      parent = awaiting;
      child.promise().parent = awaiting;
      child.promise().engine = awaiting.promise().engine;
      child.promise().clock = awaiting.promise().clock;
      awaiting.promise().child = child;
      return child;
    }
    void await_resume() noexcept {
      if (parent) {
        parent.promise().child = nullptr;
        if (child) parent.promise().clock = child.promise().clock;  // the parent goes on where the child ended
      }
      if (child) child.destroy();
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  /// Whether this object still holds a frame (not yet started or awaited).
  bool valid() const { return static_cast<bool>(h_); }
  /// Hands the frame over (to the scheduler).
  Handle release() { return std::exchange(h_, nullptr); }
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{release(), nullptr}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// Awaitable of wait(seconds).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Awaitable of nextFrame().
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Pauses the routine for `seconds` of game time, counted from when the routine's previous wait was due
/// (or from when it started), not from the frame that resumed it: the part of a frame a wait overshot is
/// carried into the next one, so N waits of s seconds take N x s at any frame rate. It resumes in the
/// Routines stage of the first frame whose time reaches that moment (within 1e-5 s); a routine whose
/// next wait is already over when it begins (waits shorter than a frame) goes on in the same frame, as
/// many times as their time has come. With 60 frames a second, wait(0.25f) begun in frame F resumes in
/// frame F+15; 40 waits of 0.02 s take 48 frames, running one or two steps a frame. wait(0), a negative
/// wait and one under 1e-5 s resume in the next frame and carry nothing.
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
/// Pauses the routine until the Routines stage of the next frame.
inline WaitNextFrame nextFrame() { return WaitNextFrame{}; }

}  // namespace platform
