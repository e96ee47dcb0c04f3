#pragma once
// Tweens: the animation of one property of a scene object (position, one axis of it, rotation, scale,
// anchored position, a colour through a getter/setter) or of a bare float, over a duration in seconds.
//
//   Tweens::get().moveLocalY(pan, 0.4f, 0.25f).ease(Ease::OutExpo).pingPong(1).onComplete([this] { ... });
//
// Rules of the road:
// - One pool of tweens with a capacity set once (1200 by default). A full pool refuses a new tween with a
//   logged warning and hands back an invalid Tween, whose options do nothing.
// - Tweens advance in the engine's Tweens stage, after input, trigger contacts, the per-frame steps,
//   routines and delayed calls. A tween started by any of those advances in the same frame by the whole
//   frame time: a 0.25 s tween started from an update (a trigger, a routine) in frame F makes its first
//   step in F and ends in F+14 at 60 frames a second. A tween started inside the Tweens stage (by a
//   completion or step action), by a late step or between frames first advances in the next frame: a
//   0.25 s tween chained on a completion in frame F ends in F+15. A tween ends in the first frame whose
//   accumulated time reaches its duration, within 1e-5 s (float sums of 1/60 drift).
// - The start value is read when the tween starts running, after its delay (the usual tween libraries do
//   the same), so a delayed move starts from wherever the object is when the delay is over.
// - A finished tween sits exactly on its target; then its completion action runs, in that same frame.
//   The completion action may start new tweens, on the same object too (they first advance next frame,
//   so a chain shows each link's start value for one frame).
// - Ping-pong with loops=1 goes A->B then B->A and completes after the return; loops=-1 never ends.
//   The way back retraces the same curve. The start delay is waited once, before the first leg.
// - cancel(object) stops every tween of that object where it is and runs no completion action.
// - A tween whose object is destroyed is dropped silently. Tweening a destroyed object is refused with a
//   warning; querying or cancelling one is harmless (false / nothing).
// - Queries and cancels by object cost O(tweens on that object): tweens of one object form a list
//   reached through the object's id slot.
// - Per-frame stepping allocates nothing; callbacks are InplaceFunctions.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace platform {

class Tweens;

/// Handle to one tween (a value; copy freely). An invalid or finished handle makes every option a no-op.
/// A handle must not be used after its engine is gone.
class Tween {
 public:
  Tween() = default;
  /// Whether the tween is still waiting or running.
  bool alive() const;
  /// Stops this tween where it is; no completion action. Harmless when it is not alive.
  void cancel();
  /// Easing curve (linear unless named).
  Tween& ease(Ease e);
  /// Seconds to wait before the tween starts and reads its start value.
  Tween& delay(float seconds);
  /// Ping-pong: 1 = there and back once, n = n round trips, -1 = forever, 0 = one way only.
  Tween& pingPong(int loops);
  /// Action run in the frame the tween ends (not when cancelled or dropped).
  Tween& onComplete(Action action);
  bool operator==(const Tween&) const = default;

 private:
  friend class Tweens;
  Tween(Tweens* s, int32_t index, uint32_t generation) : sys_(s), index_(index), generation_(generation) {}
  Tweens* sys_ = nullptr;
  int32_t index_ = -1;
  uint32_t generation_ = 0;
};

/// The tween system of an engine.
class Tweens : public EngineSystem {
 public:
  SystemOrder order() const override;
  static constexpr int kDefaultCapacity = 1200;
  /// Accumulated time counts as reaching a duration or delay within this many seconds.
  static constexpr float kTimeEpsilon = 1e-5f;

  explicit Tweens(Engine& e);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// The tween system of an engine (created on first use).
  static Tweens& of(Engine& e) { return e.system<Tweens>(); }
  /// The tween system of the running engine.
  static Tweens& get() { return of(Engine::current()); }

  /// Sets the pool size (the game uses 1200). Only while no tween is alive; otherwise warns, returns false.
  bool setCapacity(int capacity);
  int capacity() const { return static_cast<int>(slots_.size()); }
  /// Tweens waiting or running.
  int activeCount() const { return live_; }

  // ---- builders (world units, degrees, seconds) ----
  /// World position to `worldTarget`.
  Tween moveTo(SceneObject& obj, Vec3 worldTarget, float duration);
  /// Local position to `localTarget`.
  Tween moveLocalTo(SceneObject& obj, Vec3 localTarget, float duration);
  /// One axis of the world position; the other axes stay free for other tweens or code.
  Tween moveX(SceneObject& obj, float worldTarget, float duration);
  Tween moveY(SceneObject& obj, float worldTarget, float duration);
  Tween moveZ(SceneObject& obj, float worldTarget, float duration);
  /// One axis of the local position.
  Tween moveLocalX(SceneObject& obj, float localTarget, float duration);
  Tween moveLocalY(SceneObject& obj, float localTarget, float duration);
  Tween moveLocalZ(SceneObject& obj, float localTarget, float duration);
  /// World rotation to Euler angles (degrees); each angle takes the short way round.
  Tween rotateTo(SceneObject& obj, Vec3 eulerDegrees, float duration);
  /// Local rotation to Euler angles (degrees); each angle takes the short way round.
  Tween rotateLocalTo(SceneObject& obj, Vec3 eulerDegrees, float duration);
  /// Turns by `deltaDegrees` about an axis of the object's own (local) frame; may exceed 180.
  Tween rotateAroundLocalAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration);
  /// Turns by `deltaDegrees` about a world axis through the object's position; may exceed 180.
  Tween rotateAroundWorldAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration);
  /// Local scale to `target`.
  Tween scaleTo(SceneObject& obj, Vec3 target, float duration);
  /// Anchored position of a screen-space object (reference-canvas units).
  Tween anchoredTo(SceneObject& obj, Vec2 target, float duration);
  Tween anchoredX(SceneObject& obj, float target, float duration);
  Tween anchoredY(SceneObject& obj, float target, float duration);
  /// A colour read through `get` when the tween starts and written through `set` every step (materials,
  /// labels, images). `owner` is the object the tween belongs to for queries, cancels and destruction.
  Tween colorTo(SceneObject& owner, InplaceFunction<Color()> get, InplaceFunction<void(Color)> set, Color to,
                float duration);
  /// A bare float from `from` to `to`; `onStep` gets every value, the exact `to` last.
  Tween floatTo(SceneObject& owner, float from, float to, float duration,
                InplaceFunction<void(float)> onStep);

  // ---- queries and controls ----
  /// Whether any tween (waiting out its delay or running) targets this object.
  bool isTweening(const SceneObject& obj) const;
  /// Number of tweens of this object.
  int countOf(const SceneObject& obj) const;
  /// Stops every tween of this object where it is; no completion actions.
  void cancel(SceneObject& obj);
  /// Stops every tween; no completion actions.
  void cancelAll();

  /// Advances every tween by `dt` seconds; the engine calls it in the Tweens stage (benchmarks and tools
  /// may call it on its own).
  void advance(float dt);

  void onStage(FrameStage stage) override;
  void onObjectDestroyed(SceneObject& obj) override;

 private:
  friend class Tween;
  enum class Kind : uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Euler,
    LocalEuler,
    AroundLocal,
    AroundWorld,
    Scale,
    Anchored,
    AnchoredAxis,
    Colour,
    Float
  };
  /// Colour and float tweens write through the caller's functions, which may do anything.
  static bool callsOut(Kind k) { return k == Kind::Colour || k == Kind::Float; }
  enum class State : uint8_t { Waiting, Running };
  /// Stepping state of one live tween. The live tweens sit densely in `runs_` in start order (the order
  /// their writes and completion actions happen in), so the step walks one array front to back.
  struct Run {
    ObjectId target;
    int32_t slot = -1;  ///< its pool slot; -1 once it ended or was cancelled (a gap, closed by the step)
    Kind kind = Kind::Float;
    State state = State::Waiting;
    Ease ease = Ease::Linear;
    uint8_t axis = 0;
    int32_t legsLeft = 0;  ///< legs after the current one; -1 forever
    int32_t leg = 0;       ///< even: from -> to, odd: to -> from
    uint32_t touched = 0;  ///< pass during which its curve or loops were last changed
    float duration = 0.f;
    float delayLeft = 0.f;
    float elapsed = 0.f;  ///< seconds into the current leg
    Vec4 from{0.f}, to{0.f};
  };
  /// What a handle names: a pool slot with its generation (bumped when the tween ends, so old handles
  /// go dead), the tween's place in `runs_` and the list of the tweens of the same object.
  struct Slot {
    int32_t run = -1;                    ///< index in `runs_` while alive; the next free slot while free
    int32_t objPrev = -1, objNext = -1;  ///< list of the tweens of the same object
    uint32_t generation = 1;
    bool alive = false;
    ObjectId target;
    Quat base{1, 0, 0, 0};  ///< start rotation of the rotate-around tweens
    // A rotate-around-a-world-axis tween turns its world rotation into a local one: the inverse of the
    // parent's world rotation is kept while the parent's pose stays as it was (a hand on a still layout).
    Quat parentInverse{1, 0, 0, 0};
    ObjectId parentSeen;  ///< whose inverse it is (none yet: an id no object has)
    uint32_t parentVersion = 0;
  };
  /// One step of a running tween's clock, worked out ahead of the writes by the pass's first sweep.
  struct Step {
    float elapsed = 0.f;  ///< seconds into the leg after the step
    float value = 0.f;    ///< the curve's input, then (after the curve sweeps) its value
    Ease ease = Ease::Linear;
    uint32_t legs = 0;     ///< legs of a ping-pong this step turned past
    bool legDone = false;  ///< the tween ends with this step
  };
  struct Callbacks {
    Action onComplete;
    InplaceFunction<void(float)> onStep;
    InplaceFunction<Color()> get;
    InplaceFunction<void(Color)> set;
  };

  Tween start(SceneObject& obj, Kind kind, float duration, const char* what);
  /// The stepping state of a live handle's tween, nullptr when the handle is dead.
  Run* live(const Tween& t);
  void freeSlot(int32_t i);
  void begin(Run& r, SceneObject& obj);
  void apply(const Run& r, SceneObject& obj, float e);
  [[gnu::always_inline]] static inline void clockStep(const Run& r, float elapsed, Step& st);
  void commit(Run& r, const Step& st);
  void prepareSteps(float dt);
  int32_t stepRun(int32_t at, float dt, bool prepared);
  void finish(int32_t slot);
  void closeGaps();
  void allocate(int capacity);

  Engine& engine_;
  std::vector<Run> runs_;  ///< room for twice the pool, so gaps are closed rarely outside the step
  std::vector<Slot> slots_;
  std::vector<Callbacks> callbacks_;
  std::vector<Step> steps_;       ///< by place in `runs_` at the start of the pass
  std::vector<int32_t> running_;  ///< places the first sweep prepared, in start order
  std::vector<int32_t> byCurve_;  ///< the same places grouped by curve
  std::vector<int32_t> objHead_;  ///< first tween of each object id slot, -1 when none
  int32_t freeHead_ = -1;
  // The step's walk over `runs_`: the tween being stepped, where the next kept one goes (everything in
  // between is gaps) and the end of the tweens the pass steps (later ones were started during it).
  bool stepping_ = false;
  int32_t readAt_ = 0, writeAt_ = 0, passEnd_ = 0;
  uint32_t pass_ = 0;
  bool prepared_ = false;  ///< whether `steps_` still lines up with `runs_` (no gaps closed mid-pass)
  int live_ = 0;
};

}  // namespace platform
