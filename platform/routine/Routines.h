#pragma once
// Timed routines and delayed calls of components.
//
// - startRoutine(owner, r) runs r at once up to its first wait, then resumes it in the Routines stage of
//   the frame its wait is over. Waits keep their time at any frame rate: each counts from when the
//   previous one was due, and the steps of waits shorter than a frame run one after the other in the
//   frame that reached their time (see wait()). The routine belongs to `owner`: when the owner's scene object
//   is destroyed, the routine's frames are destroyed and none of its code runs again. (A routine that
//   destroys its own object at once keeps running up to its next wait, then ends.)
// - invoke(owner, "OpenTouchAction", 0.25f) calls the operation of that name from the owner's field table
//   (the same operations buttons and scenes bind) in the first frame whose time reaches the delay; an
//   unknown name is a logged warning naming the component and the operation, and nothing is scheduled.
// - Routines stage order: routines whose wait is over, in start order; then delayed calls that are due,
//   in order of their due time (ties in the order they were asked for).
// - Routines and delayed calls keep running while their component is disabled or its object inactive.
// - Steady state allocates nothing: frames come from FramePool, the lists keep their capacity.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/routine/Routine.h"

namespace platform {

struct OperationInfo;

/// Identifies a started routine; a default handle names none.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routines : public EngineSystem {
 public:
  SystemOrder order() const override;
  /// Accumulated time counts as reaching a wait or a delay within this many seconds.
  static constexpr double kTimeEpsilon = 1e-5;

  explicit Routines(Engine& e);
  ~Routines() override;
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  static Routines& of(Engine& e) { return e.system<Routines>(); }
  static Routines& get() { return of(Engine::current()); }

  /// Runs `r` for `owner` until its first wait. Returns a handle, or none when it already finished.
  RoutineHandle start(Component& owner, Routine r);
  /// Ends a routine (its frames are destroyed). Harmless for a finished or unknown handle.
  void stop(RoutineHandle h);
  /// Ends every routine of a component.
  void stopAll(Component& owner);
  /// Whether the routine is still running (waiting or executing).
  bool isRunning(RoutineHandle h) const;
  /// Routines alive now.
  int routineCount() const;

  /// The time routines go by: while a routine runs, its own time (when its step was due, which lags the
  /// frame's time by what the frame overshot); otherwise the engine's time. Routines and delayed calls
  /// started now count from it.
  double now() const;

  /// Calls `owner`'s operation `operation` after `delaySeconds` (counted from now()). False (and a
  /// warning) when the component type has no operation of that name.
  bool invoke(Component& owner, std::string_view operation, float delaySeconds);
  /// Cancels every pending delayed call of a component.
  void cancelInvoke(Component& owner);
  /// Cancels the pending delayed calls of one operation of a component.
  void cancelInvoke(Component& owner, std::string_view operation);
  /// Whether a delayed call of that operation is pending for the component.
  bool isInvoking(const Component& owner, std::string_view operation) const;
  /// Whether any delayed call is pending for the component.
  bool isInvoking(const Component& owner) const;

  void onStage(FrameStage stage) override;
  void onComponentDestroyed(Component& c) override;

 private:
  struct Record {
    Routine::Handle root;
    Component* owner = nullptr;
    uint32_t id = 0;
    bool running = false;        ///< inside resume(): may not be destroyed yet
    bool stopRequested = false;  ///< stop when the current resume returns
    bool dead = false;
  };
  struct Delayed {
    Component* owner = nullptr;
    const OperationInfo* op = nullptr;
    double due = 0.0;
    int64_t readyFrame = 0;
    uint32_t seq = 0;
    bool dead = false;
  };
  static Routine::Handle leafOf(Routine::Handle root);
  static void destroyChain(Routine::Handle root);
  int indexOf(uint32_t id) const;
  void resumeAt(std::size_t index);
  void kill(std::size_t index);
  void compact();
  void runRoutines();
  void runDelayed();

  Engine& engine_;
  std::vector<Record> records_;
  std::vector<Delayed> delayed_;
  std::vector<uint32_t> dueScratch_;
  uint32_t nextId_ = 1;
  uint32_t nextSeq_ = 1;
  int passDepth_ = 0;          ///< inside a pass (or a start): no compaction
  int resumeDepth_ = 0;        ///< routines executing now (one may start another)
  double runningClock_ = 0.0;  ///< own time of the routine executing now
  bool dirty_ = false;
};

// ---- the calls components use -----------------------------------------------------------------------------

/// Starts a routine for a component (see Routines::start).
RoutineHandle startRoutine(Component& owner, Routine r);
/// Stops a routine started on the running engine.
void stopRoutine(RoutineHandle h);
/// Stops every routine of a component.
void stopAllRoutines(Component& owner);
/// Calls a registered operation of the component after `delaySeconds` (see Routines::invoke).
bool invoke(Component& owner, std::string_view operation, float delaySeconds);
/// Cancels the component's pending delayed calls.
void cancelInvoke(Component& owner);
/// Whether a delayed call of that operation is pending.
bool isInvoking(const Component& owner, std::string_view operation);

}  // namespace platform
