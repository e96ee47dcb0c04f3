#pragma once
// A collision volume on a scene object: a trigger volume along the track (doors, deposit areas, the finish)
// or the solid shape of a moving object (pans, meals, fork hands). Colliders follow their object's world
// pose and scale every frame. A collider takes part while it is enabled and its object is active in the
// hierarchy; otherwise it is parked: it neither touches anything nor is hit by rays.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {

class Physics;
namespace detail {
struct ColliderProxy;
}

enum class ColliderShape { Box, Sphere };

/// Base of the box and sphere colliders. Enabled flag = the component's enabled flag.
class Collider : public Component {
 public:
  /// Centre of the volume in the object's local space (scaled with it). Content sets it; at run time set it
  /// with setCenter, so that the physics reads the collider again.
  Vec3 center{0, 0, 0};
  /// A trigger reports entries; two solid colliders never report anything. Content sets it (or code at
  /// once after adding the collider); at run time set it with setTrigger, so that the physics files the
  /// collider again.
  bool isTrigger = false;

  Collider();
  Collider(const Collider& other);  ///< copies the fields; the copy gets its own collision object
  ~Collider() override;

  static const TypeInfo& staticType();
  /// Box or sphere.
  virtual ColliderShape shape() const = 0;

  void setTrigger(bool trigger) {
    isTrigger = trigger;
    volumeChanged();
  }
  void setCenter(const Vec3& c) {
    center = c;
    volumeChanged();
  }
  /// Tells the physics that the volume (centre, size, radius) was changed at run time: a collider is read
  /// again only when its object moved or this is called.
  void volumeChanged();

  /// Taking part now: enabled, object active in the hierarchy, not parked.
  bool takesPart() const { return takesPart_; }
  /// Whether an enabled Body on this collider's own object makes it a moving collider.
  bool isMoving() const { return moving_; }

  Collider* asCollider() final { return this; }
  void onEnable() final;
  void onDisable() final;

 private:
  friend class Physics;
  std::unique_ptr<detail::ColliderProxy> proxy_;  ///< Bullet's collision object and shapes
  Physics* physics_ = nullptr;                    ///< set while the collision object is in the world
  uint32_t serial_ = 0;                           ///< creation order in the world: sorts pairs and ties
  int32_t memberIndex_ = -1;                      ///< index in Physics::members_
  int32_t movingIndex_ = -1;                      ///< index in Physics::moving_, -1 when not there
  bool volumeQueued_ = false;                     ///< on Physics::volumeChanged_
  bool changed_ = false;                          ///< on Physics::changed_
  bool takesPart_ = false;
  bool moving_ = false;
  bool posed_ = false;  ///< the cached world pose below is valid
  /// A collider that does not move whose object moved while no mover was near: the pose below is an
  /// older one, read again as soon as a mover comes near it (or a ray is cast).
  bool stale_ = false;
  bool waiting_ = false;    ///< on Physics::waiting_
  Vec3 reachMin_{0, 0, 0};  ///< while stale: a box the volume cannot leave at the object's present pose
  Vec3 reachMax_{0, 0, 0};
  // What that box was worked out from: the object's own position and scale, the collider's centre and
  // size, and the parent's pose version (a turn of the object itself leaves the box as it is).
  Vec3 reachPosition_{0, 0, 0};
  Vec3 reachScale_{0, 0, 0};
  Vec3 reachCenter_{0, 0, 0};
  Vec3 reachSize_{0, 0, 0};
  ObjectId reachParent_;
  uint32_t reachParentVersion_ = 0;
  // World pose as last read from the object (the ray tests use it directly).
  Vec3 worldCenter_{0, 0, 0};
  Quat worldRotation_{1, 0, 0, 0};
  Vec3 halfExtents_{0, 0, 0};  ///< box half extents in world units; a sphere's radius is in x
  Vec3 boxMin_{0, 0, 0};       ///< the volume's world box, corners (tight; the broadphase may hold more)
  Vec3 boxMax_{0, 0, 0};
  // What the pose above was read from: the object's pose version and the collider's own fields. While
  // none of them changed the collider is not read again (most of a track never moves).
  uint32_t syncedPose_ = 0;
  Vec3 syncedCenter_{0, 0, 0};
  Vec3 syncedSize_{0, 0, 0};  ///< box size; a sphere's radius in x
};

}  // namespace platform
