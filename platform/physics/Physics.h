#pragma once
// Trigger contacts and ray casts over the scene's colliders, on Bullet's collision module (no dynamics).
//
// Trigger entries. In the Triggers stage of every frame the colliders whose object (or a parent) moved,
// or whose volume was set (Collider::setCenter, BoxCollider::setSize, SphereCollider::setRadius), are
// re-read; colliders at rest cost nothing. Then every collider whose pose, volume or moving state changed
// is tested exactly (our own test of the two volumes) against the candidates of Bullet's broadphase; a pair
// of which neither side changed keeps its state. A moving collider is one whose object has an enabled Body. A
// pair of colliders is touching while their volumes overlap; it enters when it starts touching, and an entry
// is reported when at least one of the two is a trigger and at least one is moving. Each entry calls
// onTriggerEnter on every enabled component of both objects, each side receiving the other side's collider;
// the moving side hears first (both moving: the older collider's side). A pair stops touching when the
// volumes separate, or when either collider is disabled, its object deactivated or destroyed; touching again
// later is a new entry and is reported again. Two colliders on the same object never pair. Entries of one
// frame are reported in a fixed order (the colliders' creation order), so a run with a fixed frame time is
// deterministic. A pair whose collider was disabled, deactivated or destroyed by an earlier report of the
// same frame is not reported (a trigger wide enough for both pans acts for one pan only); once a pair's
// report has begun, both sides hear it.
//
// Ray casts see every collider that takes part, triggers included, on the layers of the mask, at the
// pose its object has at the moment of the cast (what moved since the contact pass is read first). A ray
// starting inside a collider does not hit that collider.
//
// Callbacks run after Bullet's queries have finished, so they may freely enable, disable, move, create
// or destroy colliders and cast rays.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class Collider;
class Body;

/// The nearest hit of a ray cast.
struct RaycastHit {
  Collider* collider = nullptr;   ///< the collider hit; valid until its object is destroyed
  SceneObject* object = nullptr;  ///< the hit collider's scene object
  Vec3 point{0, 0, 0};            ///< world position where the ray meets the collider's surface
  float distance = 0;             ///< world units from the ray's origin to `point`
};

class Physics : public EngineSystem {
 public:
  SystemOrder order() const override;
  /// Every layer (a ray cast mask).
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  /// Longest ray in world units; longer (or infinite) lengths are cut to this.
  static constexpr float kMaxRayLength = 100000.f;

  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// The physics of an engine, created on first use.
  static Physics& of(Engine& engine);
  /// The physics of the running engine.
  static Physics& get();

  /// Casts a ray from `origin` along `dir` (any length, not zero) for at most `maxDistance` world units
  /// against colliders whose object's layer bit is in `layerMask`. On a hit fills `out` with the nearest
  /// one (a hit exactly at `maxDistance` counts; ties go to the older collider) and returns true.
  /// A zero or non-finite direction, a negative or NaN length, or a non-finite origin hits nothing.
  bool raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, RaycastHit& out);
  /// Mask of one named layer (e.g. "BandLayer"); 0 with a logged error when the layer table is full.
  uint32_t layerMask(std::string_view layerName);

  /// Number of touching pairs that report entries (tests, diagnostics).
  std::size_t touchingPairCount() const { return touching_.size(); }
  /// Whether two colliders are a touching pair as of the last contact pass.
  bool isTouching(const Collider& a, const Collider& b) const;

  void onStage(FrameStage stage) override;
  void onComponentDestroyed(Component& c) override;

 private:
  friend class Collider;
  friend class Body;
  struct World;  // Bullet's world, broadphase, dispatcher and configuration
  /// A pair of colliders, `a` older than `b`; key = serials (a << 32 | b) for sorting.
  struct Pair {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
  };
  struct ContactCollector;
  struct RayCollector;

  // Collider lifecycle (from the components' own steps).
  void join(Collider& c);
  void park(Collider& c);
  void removeFromWorld(Collider& c);
  /// Re-reads whether an object's colliders are moving (`leaving` is a Body about to stop counting).
  void refreshMoving(SceneObject& obj, const Body* leaving);
  void applyFilter(Collider& c);
  /// Puts a collider's collision object in the world its trigger flag names (triggers or solids).
  void moveToOwnWorld(Collider& c);
  /// Re-reads a collider's world pose and size; tells the broadphase when it changed.
  void sync(Collider& c);
  /// Re-reads the colliders of the objects that moved and those whose volume was set, and empties both lists.
  void syncChanged();
  /// Marks a collider that does not move stale after its object moved, with a box its volume cannot leave.
  void markStale(Collider& c);
  /// Whether a stale collider may be near a mover (within `lo`..`hi`, the movers' boxes together): its
  /// volume wherever its object's pose now puts it, or its volume as last read (which the contact tests use).
  bool nearMover(const Collider& c, const Vec3& lo, const Vec3& hi) const;
  /// Reads every stale collider again (before a ray test).
  void syncStale();
  /// Puts a collider whose volume was set on the list syncChanged reads.
  void volumeChanged(Collider& c);
  /// Keeps moving_ to the colliders that take part and move.
  void updateMovingList(Collider& c);
  void updateContacts();
  /// Puts a collider on the list of those whose pairs the next contact pass finds again.
  void markChanged(Collider& c);
  /// Whether two colliders' volumes overlap at their last read poses (touching counts).
  static bool volumesOverlap(const Collider& a, const Collider& b);
  /// Whether two colliders' world boxes (as of their last read poses) overlap: the cheap test first.
  static bool boxesTouch(const Collider& a, const Collider& b);
  void dropPairsOf(const Collider& c);
  void report(Pair& entry, std::size_t entryIndex);
  bool notifyObject(SceneObject& obj, Collider& other, std::size_t entryIndex);

  Engine& engine_;
  std::unique_ptr<World> world_;
  std::vector<Collider*> members_;        ///< every collider whose collision object is in the world
  std::vector<Collider*> moving_;         ///< the members that take part and move (tested every frame)
  std::vector<Collider*> volumeChanged_;  ///< members whose volume was set since the last read
  std::vector<Collider*>
      changed_;  ///< members whose pose, volume or moving state changed since the last pass
  std::vector<Collider*> waiting_;  ///< the stale colliders (and some read again since: dropped lazily)
  bool waitingCheckDue_ = false;    ///< a stale collider or a mover changed since the waiting list's check
  std::vector<Pair> touching_;      ///< sorted by key
  std::vector<Pair> current_;       ///< this frame's touching pairs, while they are being found
  std::vector<Pair> entries_;       ///< this frame's new pairs, while they are being reported
  uint32_t nextSerial_ = 1;
};

}  // namespace platform
