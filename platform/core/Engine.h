#pragma once
// The engine: owns every scene object, runs the component steps and the frame order, and holds the
// engine systems (tweens, routines, physics, input, ...). One engine runs at a time; it is reachable
// through Engine::current() (the engine's explicit singleton registry).
//
// Frame order of step():
//   1 Input       input events and UI pointer dispatch (systems)
//   2 Triggers    trigger contacts (physics system)
//   3 Update      start of components new since last frame, then update of every active component
//   4 Routines    routines whose wait is over, then delayed calls that are due (routine system)
//   5 Tweens      tweens advance; a completion action runs in the frame its tween ends
//   6 Late        lateUpdate of components, then late systems (camera brain)
//   7 Destroy     deferred destruction
//   8 EndOfFrame  queued scene loads (content system); the start steps of the components those loads
//                 created run right after, so a loaded scene is first drawn fully set up
//   9 Render      drawing (backend); headless without capture draws nothing
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

/// A system's rank inside a frame stage. The ranks themselves are in SystemOrder.h, compiled only by the
/// sources that define a system's order(): a change of the table rebuilds those alone.
enum class SystemOrder : int;

enum class FrameStage { Input, Triggers, Update, Routines, Tweens, Late, Destroy, EndOfFrame, Render };

/// An engine-wide service stepped at frame stages (tweens, routines, physics, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// This system's place inside every stage (the table in SystemOrder.h); Unranked unless overridden.
  virtual SystemOrder order() const;
  /// Called at every stage of every frame, systems in the order of their ranks.
  virtual void onStage(FrameStage stage) { (void)stage; }
  /// An object is about to be freed (after its components' onDestroy).
  virtual void onObjectDestroyed(SceneObject& obj) { (void)obj; }
  /// A component is about to be freed.
  virtual void onComponentDestroyed(Component& c) { (void)c; }
  /// The application quits (after the components' onApplicationQuit).
  virtual void onApplicationQuit() {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine; asserts when none exists.
  static Engine& current();
  /// The running engine or nullptr.
  static Engine* currentOrNull();

  // ---- objects ----
  /// Makes a new active object (a root when parent is nullptr).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  /// Copies a template's whole subtree and components under `parent` (keeping the template's local
  /// pose); references inside the subtree point at the copies. The copy's components get awake and
  /// onEnable when it is active.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent);
  /// Schedules an object (and its subtree) for destruction at the end of the frame. Twice is harmless.
  void destroy(SceneObject& obj);
  /// Destroys at once (scene unload, shutdown): onDisable, onDestroy, then freed.
  void destroyImmediate(SceneObject& obj);
  /// First active object with this name, depth first over the roots; nullptr when none.
  SceneObject* find(std::string_view name) const;
  /// First object with this name, active or not.
  SceneObject* findIncludingInactive(std::string_view name) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* resolve(ObjectId id) const {  // inline: every tween step resolves its target
    if (id.engine != serial_ || id.slot == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
  }
  /// Marks a root object to survive scene unloads.
  void keepAcrossScenes(SceneObject& obj);
  /// Destroys every object not kept across scenes, at once (becomes-inactive and destruction steps).
  void unloadSceneObjects();
  /// Number of live objects.
  std::size_t objectCount() const { return liveObjects_; }
  /// Components each frame walks in the update step (started, enabled, active, with an update step); an
  /// inactive subtree adds nothing.
  std::size_t updateWalkSize() const { return updating_.size(); }
  /// Number of objects made since the engine started (copies of templates included).
  uint64_t objectsCreated() const { return objectsCreated_; }
  /// Grows whenever an object may have become inactive in the hierarchy or gone (an activation change,
  /// a new parent, a destruction): a reader that polls such states can skip a frame in which it stayed.
  uint64_t hierarchyChanges() const { return hierarchyChanges_; }

  // ---- parts of a scene built on first need (PendingSubtree) ----
  /// Takes the object slot the next createObject would take and keeps it for an object made later with
  /// createObjectInSlot; until then the slot resolves to nothing and no other object gets it.
  uint32_t reserveSlot();
  /// Makes an object in a slot kept by reserveSlot.
  SceneObject& createObjectInSlot(uint32_t slot, std::string name, SceneObject* parent);
  /// Keeps the next `count` places of the component creation order for components made later; returns
  /// the first.
  uint64_t reserveOrder(std::size_t count);
  /// Keeps an object's components and descendants as a description, built when first needed. The
  /// object has neither yet.
  void setPendingSubtree(SceneObject& obj, std::unique_ptr<PendingSubtree> pending);
  /// Builds an object's pending components and descendants now (SceneObject does when they are looked at).
  void buildPending(SceneObject& obj);

  /// While a load batch is open, added components wait; closing it runs awake / onEnable in creation order.
  void beginLoadBatch();
  void endLoadBatch();
  bool inLoadBatch() const { return loadBatchDepth_ > 0; }

  /// Runs a component's "edited in the editor" hook.
  void editComponent(Component& c) { c.onValidate(); }

  // ---- frames ----
  /// Steps one frame of `dt` seconds (clamped to time().maxDeltaTime).
  void step(float dt);
  /// Runs onApplicationQuit on every component and system.
  void applicationQuit();
  /// Runs onApplicationPause(paused) on every component that has woken.
  void applicationPause(bool paused);
  /// Stops or restarts the game's clock (the game's own pause): while stopped, frames still step (input,
  /// the UI, drawing) but game time stands still: deltaTime is 0, and tweens, routines, delayed calls and
  /// trigger contacts wait where they are. The session clock runs on.
  /// Changed at the Input stage (a tap on a pause or resume button), before any game stage of the frame,
  /// the whole frame runs on the new state: a pause frame advances no game time, a resume frame a full step.
  void setGameClockStopped(bool stopped);
  bool gameClockStopped() const { return time_.gameClockStopped; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  FrameStage stage() const { return stage_; }

  // ---- layers ----
  /// Index of a layer name; unknown names are given the next free index (up to 31); -1 when full.
  int layerIndex(std::string_view name);
  /// Name of a layer index, "" when unnamed.
  std::string_view layerName(int index) const;
  /// Every layer's name by index ("" unnamed): a table layerIndexIn can go on naming away from the engine.
  const std::vector<std::string>& layerNames() const { return layerNames_; }
  /// layerIndex on such a table.
  static int layerIndexIn(std::vector<std::string>& names, std::string_view name);

  // ---- moved poses ----
  /// The watched objects (SceneObject::watchPose) whose world pose changed, or may have, since their
  /// reader last cleared them (SceneObject::clearPoseMoved), each once, in the order they moved. The
  /// physics reads it: a collider is looked at again only when its object or a parent moved.
  const std::vector<SceneObject*>& movedPoses() const { return movedPoses_; }
  /// Empties the list (its objects' flags are the reader's to clear first).
  void clearMovedPoses() { movedPoses_.clear(); }

  // ---- systems ----
  /// The engine system of type T, created on first use with T(Engine&).
  template <class T>
  T& system() {
    const std::size_t id = systemId<T>();
    if (id >= systemsById_.size()) systemsById_.resize(id + 1, nullptr);
    if (!systemsById_[id]) {
      auto s = std::make_unique<T>(*this);
      systemsById_[id] = s.get();
      insertSystem(std::move(s));
    }
    return *static_cast<T*>(systemsById_[id]);
  }
  /// The system of type T if it exists.
  template <class T>
  T* findSystem() const {
    const std::size_t id = systemId<T>();
    return id < systemsById_.size() ? static_cast<T*>(systemsById_[id]) : nullptr;
  }

  // ---- used by SceneObject ----
  void onComponentAttached(Component& c);
  void onActivationChanged(SceneObject& root, bool wasActive);
  void onParentChanged(SceneObject& obj, SceneObject* oldParent);

 private:
  friend class Component;
  friend class SceneObject;  // puts a watched object on movedPoses_ when it moves
  static std::size_t nextSystemId();
  /// Keeps systems_ sorted by rank (equal ranks in creation order).
  void insertSystem(std::unique_ptr<EngineSystem> s);
  template <class T>
  static std::size_t systemId() {
    static const std::size_t id = nextSystemId();
    return id;
  }
  struct Slot {
    SceneObject* object = nullptr;
    uint32_t generation = 1;
  };
  /// The components one frame step walks, in creation order: the active, enabled components that have the
  /// step (and, for the start list, those not yet started). It may change while it is walked, as the old
  /// walk over every component allowed: a component put on the list behind the walk's position is reached
  /// in this walk, one put before it waits for the next frame, one taken off is skipped; components made
  /// during the walk wait for the next frame.
  class StepList {
   public:
    explicit StepList(uint8_t bit) : bit_(bit) {}
    void put(Component& c);
    void take(Component& c);
    /// Calls fn(c) for each component on the list that was made before the walk began.
    template <class F>
    void walk(uint64_t madeBefore, F&& fn) {
      walking_ = true;
      for (cursor_ = 0; cursor_ < items_.size(); ++cursor_) {
        Component* c = items_[cursor_].component;
        if (items_[cursor_].order >= madeBefore) break;
        if (c->listed_ & bit_) fn(*c);
      }
      walking_ = false;
      if (holes_) sweep();
    }
    std::size_t size() const { return items_.size(); }

   private:
    struct Item {
      uint64_t order;
      Component* component;
    };
    std::size_t lowerBound(uint64_t order) const;
    void sweep();
    std::vector<Item> items_;
    std::size_t cursor_ = 0;
    uint8_t bit_;
    bool walking_ = false;
    bool holes_ = false;
  };
  /// Puts a component on, or takes it off, each step list to match its state; called after every change
  /// of its awake, started, enabled or destroyed flag or of its object's activity.
  void relist(Component& c);
  void relistComponents(const std::vector<SceneObject*>& objects);
  void runAwakeAndEnable(SceneObject& obj);
  void runEnable(Component& c);
  void runDisable(Component& c);
  void runDestroyed(SceneObject& obj);
  void freeObject(SceneObject* obj);
  SceneObject& placeObject(uint32_t slot, std::string name, SceneObject* parent);
  void releaseSlot(uint32_t slot);
  void flushDestroyed();
  void compactComponents();
  /// Start steps of the active components that have not started yet, in creation order.
  void runStartSteps();
  void stageAll(FrameStage s);

  uint32_t serial_ = 0;  ///< this engine's number (1..255), carried by every id it makes
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  ///< every live component in creation order
  StepList starting_{1};                ///< awake, active and enabled, start not yet run
  StepList updating_{2};                ///< started, active and enabled, with an update step
  StepList lateUpdating_{4};            ///< started, active and enabled, with a late update step
  uint64_t nextOrder_ = 1;
  uint64_t keptOrderNext_ = 0;  ///< while a pending subtree is built: the next of its kept places
  uint64_t keptOrderEnd_ = 0;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<ObjectId> destroyIds_;
  mutable std::vector<SceneObject*> findStack_;
  std::vector<Component*> loadBatch_;
  std::vector<SceneObject*> scratchObjects_;
  /// Working lists of one activation change or one destruction, one set per nesting level (an onEnable
  /// may show other objects, an onDestroy destroy others), kept between calls: showing, hiding and
  /// destroying objects allocate nothing once the lists have grown.
  struct Scratch {
    std::vector<SceneObject*> objects, more;
    std::vector<ObjectRef> refs;
  };
  /// The next nesting level's lists, emptied; leaveScratch() gives them back.
  Scratch& enterScratch();
  void leaveScratch() { --scratchDepth_; }
  /// One nesting level's lists, held for the length of a call.
  struct ScratchLevel {
    explicit ScratchLevel(Engine& e) : engine(e), lists(e.enterScratch()) {}
    ~ScratchLevel() { engine.leaveScratch(); }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    Engine& engine;
    Scratch& lists;
  };
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::size_t scratchDepth_ = 0;
  int loadBatchDepth_ = 0;
  bool componentsDirty_ = false;
  bool startBeforeRender_ = false;  ///< components were added at the end of the frame (a scene load)
  std::size_t liveObjects_ = 0;
  uint64_t objectsCreated_ = 0;
  uint64_t hierarchyChanges_ = 0;
  Time time_;
  Random random_;
  FrameStage stage_ = FrameStage::Update;
  std::vector<std::string> layerNames_;
  std::vector<SceneObject*> movedPoses_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemsById_;
};

}  // namespace platform
