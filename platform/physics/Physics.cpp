#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

// Collision groups. Every collision object carries a group and a mask: static colliders do not look at
// each other, so the static track never pairs with itself; a parked collider (disabled, or its object
// inactive) matches nothing.
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;

// The broadphase boxes are this much larger than the volumes, so a ray that ends exactly on a face, or a
// volume that exactly touches another, still reaches the exact test (world units).
constexpr float kBroadphasePad = 0.01f;
// A moving collider's broadphase box holds this many frames of its last move ahead, and this share of its
// own reach more on every side (room to turn); it is put in the tree again when it leaves that box.
constexpr float kMoveLookahead = 8.f;
constexpr float kTurnRoom = 0.25f;

// Room reserved up front: a level has a few hundred colliders and a handful of touching pairs.
constexpr std::size_t kReservedColliders = 1024;
constexpr std::size_t kReservedPairs = 256;

btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}

bool isFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

uint32_t layerBit(int layer) {
  return layer >= 0 && layer < 32 ? (1u << static_cast<uint32_t>(layer)) : 0u;
}

Collider* colliderOf(const btCollisionObject* o) {
  return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Exact ray against an oriented box given by centre, rotation and half extents (all world units). A ray
// starting inside the box misses it.
bool rayBox(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, const Quat& rotation,
            const Vec3& half, float& t) {
  const Quat inv = glm::conjugate(rotation);
  const Vec3 p = inv * (origin - center);
  const Vec3 v = inv * dir;
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (v[i] == 0.f) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    const float inverse = 1.f / v[i];
    float t1 = (-half[i] - p[i]) * inverse;
    float t2 = (half[i] - p[i]) * inverse;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmin < 0.f || tmin > maxDistance) return false;
  t = tmin;
  return true;
}

// Exact ray against a sphere; a ray starting inside the sphere misses it.
bool raySphere(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, float radius,
               float& t) {
  const Vec3 oc = origin - center;
  const float c = glm::dot(oc, oc) - radius * radius;
  if (c < 0.f) return false;
  const float b = glm::dot(oc, dir);
  if (b > 0.f) return false;
  const float disc = b * b - c;
  if (disc < 0.f) return false;
  t = std::max(0.f, -b - std::sqrt(disc));
  return t <= maxDistance;
}

// Exact overlap tests of two volumes at their cached world poses (touching counts). A box is a centre,
// a rotation and half extents; a sphere a centre and a radius (in halfExtents_.x).
bool boxesOverlap(const Vec3& ca, const Quat& qa, const Vec3& ha, const Vec3& cb, const Quat& qb,
                  const Vec3& hb) {
  // Separating axes: the three face normals of each box and the nine cross products of their edges.
  const glm::mat3 A = glm::mat3_cast(qa);
  const glm::mat3 B = glm::mat3_cast(qb);
  float R[3][3], absR[3][3];
  // Edges nearly parallel make a cross product of almost no length; the small slack keeps those axes
  // from rejecting a real overlap through rounding.
  constexpr float kSlack = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A[i], B[j]);
      absR[i][j] = std::fabs(R[i][j]) + kSlack;
    }
  const Vec3 d = cb - ca;
  const float t[3] = {glm::dot(d, A[0]), glm::dot(d, A[1]), glm::dot(d, A[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      const float tij = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tij) > ra + rb) return false;
    }
  }
  return true;
}

bool sphereBoxOverlap(const Vec3& cs, float r, const Vec3& cb, const Quat& qb, const Vec3& hb) {
  const Vec3 p = glm::conjugate(qb) * (cs - cb);
  const Vec3 nearest = glm::clamp(p, -hb, hb);
  const Vec3 gap = p - nearest;
  return glm::dot(gap, gap) <= r * r;
}

}  // namespace

bool Physics::boxesTouch(const Collider& a, const Collider& b) {
  // With the broadphase's pad: volumes that exactly touch always reach the exact test, whatever the
  // rounding of the boxes.
  const Vec3 pad(kBroadphasePad);
  const Vec3 aLo = a.boxMin_ - pad, aHi = a.boxMax_ + pad;
  return aLo.x <= b.boxMax_.x && b.boxMin_.x <= aHi.x && aLo.y <= b.boxMax_.y && b.boxMin_.y <= aHi.y &&
         aLo.z <= b.boxMax_.z && b.boxMin_.z <= aHi.z;
}

bool Physics::volumesOverlap(const Collider& a, const Collider& b) {
  const bool sa = a.shape() == ColliderShape::Sphere;
  const bool sb = b.shape() == ColliderShape::Sphere;
  if (sa && sb) {
    const Vec3 d = a.worldCenter_ - b.worldCenter_;
    const float r = a.halfExtents_.x + b.halfExtents_.x;
    return glm::dot(d, d) <= r * r;
  }
  if (sa)
    return sphereBoxOverlap(a.worldCenter_, a.halfExtents_.x, b.worldCenter_, b.worldRotation_,
                            b.halfExtents_);
  if (sb)
    return sphereBoxOverlap(b.worldCenter_, b.halfExtents_.x, a.worldCenter_, a.worldRotation_,
                            a.halfExtents_);
  return boxesOverlap(a.worldCenter_, a.worldRotation_, a.halfExtents_, b.worldCenter_, b.worldRotation_,
                      b.halfExtents_);
}

// ---- Bullet's world ---------------------------------------------------------------------------------

struct Physics::World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  // Entries are decided by an exact contact test per moving collider every frame, never from the
  // broadphase's pair list (it drops stale pairs lazily, so exits would show late). The broadphases keep
  // no pairs at all and do no pair search when boxes move.
  btNullPairCache noPairs;
  btNullPairCache noSolidPairs;
  // Triggers and solid colliders live in two worlds. Two solid colliders never report anything, so a
  // solid moving collider (a pan, a meal of a tall stack) is tested against the triggers alone and never
  // walks the solid neighbours it rests on; a moving trigger is tested against both.
  btDbvtBroadphase broadphase;
  btDbvtBroadphase solidBroadphase;
  btCollisionWorld triggers;
  btCollisionWorld solids;

  static btDefaultCollisionConstructionInfo constructionInfo() {
    btDefaultCollisionConstructionInfo info;
    // A contact test borrows one algorithm (and at most one manifold) at a time; the default pools of 4096
    // would cost megabytes on the phone for nothing.
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }

  World()
      : config(constructionInfo()),
        dispatcher(&config),
        broadphase(&noPairs),
        solidBroadphase(&noSolidPairs),
        triggers(&dispatcher, &broadphase, &config),
        solids(&dispatcher, &solidBroadphase, &config) {
    for (btCollisionWorld* w : {&triggers, &solids}) {
      // Boxes are updated one by one when a collider's pose changes; nothing walks every object.
      w->setForceUpdateAllAabbs(false);
      w->getCollisionObjectArray().reserve(static_cast<int>(kReservedColliders));
    }
    for (btDbvtBroadphase* b : {&broadphase, &solidBroadphase}) {
      b->m_deferedcollide = true;
      // The ray test's node stack (one per thread) would be grown on the first ray of a level; room for a
      // tree far deeper than a level's is made now.
      for (int i = 0; i < b->m_rayTestStacks.size(); ++i)
        b->m_rayTestStacks[i].reserve(btDbvt::DOUBLE_STACKSIZE * 4);
    }
  }

  btCollisionWorld& worldOf(bool trigger) { return trigger ? triggers : solids; }
  btDbvtBroadphase& broadphaseOf(bool trigger) { return trigger ? broadphase : solidBroadphase; }
};

// Gathers the colliders touching one collider whose pose or state changed: the broadphase gives the
// candidates whose boxes overlap its box, the exact test of the two volumes decides. A pair counts when at
// least one side is a trigger and at least one moves.
struct Physics::ContactCollector : btBroadphaseAabbCallback {
  Collider* self;
  std::vector<Pair>& out;

  ContactCollector(Collider* s, std::vector<Pair>& o) : self(s), out(o) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy->m_collisionFilterGroup == 0) return true;  // parked
    consider(colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }

  void consider(Collider* other) {
    if (!other || other == self || !other->takesPart_) return;
    if (&other->object() == &self->object()) return;
    // Two solid colliders have nothing to report (no dynamics), nor have two that stand still.
    if (!self->isTrigger && !other->isTrigger) return;
    if (!self->moving_ && !other->moving_) return;
    if (!other->posed_ || !boxesTouch(*self, *other) || other->object().isPendingDestroy() ||
        !volumesOverlap(*self, *other))
      return;
    Collider* a = self->serial_ < other->serial_ ? self : other;
    Collider* b = a == self ? other : self;
    out.push_back({(static_cast<uint64_t>(a->serial_) << 32) | b->serial_, a, b});
  }
};

// Keeps the nearest exact hit among the broadphase's candidates.
struct Physics::RayCollector : btBroadphaseRayCallback {
  Vec3 origin;
  Vec3 dir;
  float maxDistance;
  uint32_t mask;
  Collider* best = nullptr;
  float bestT = 0.f;

  RayCollector(const Vec3& o, const Vec3& d, float reach, float maxD, uint32_t m)
      : origin(o), dir(d), maxDistance(maxD), mask(m) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0.f ? BT_LARGE_FLOAT : 1.f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.f ? 1u : 0u;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    Collider* c = colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!c || !c->takesPart_ || !(mask & layerBit(c->object().layer())) || c->object().isPendingDestroy())
      return true;
    float t = 0.f;
    const bool hit =
        c->shape() == ColliderShape::Box
            ? rayBox(origin, dir, maxDistance, c->worldCenter_, c->worldRotation_, c->halfExtents_, t)
            : raySphere(origin, dir, maxDistance, c->worldCenter_, c->halfExtents_.x, t);
    if (hit && (!best || t < bestT || (t == bestT && c->serial_ < best->serial_))) {
      best = c;
      bestT = t;
    }
    return true;
  }
};

// ---- the system ---------------------------------------------------------------------------------------

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<World>()) {
  members_.reserve(kReservedColliders);
  moving_.reserve(kReservedPairs);
  volumeChanged_.reserve(kReservedPairs);
  changed_.reserve(kReservedColliders);
  waiting_.reserve(kReservedPairs);
  touching_.reserve(kReservedPairs);
  current_.reserve(kReservedPairs);
  entries_.reserve(kReservedPairs);
}

Physics::~Physics() {
  while (!members_.empty()) removeFromWorld(*members_.back());
}

Physics& Physics::of(Engine& engine) {
  return engine.system<Physics>();
}

Physics& Physics::get() {
  return of(Engine::current());
}

uint32_t Physics::layerMask(std::string_view layerName) {
  const int index = engine_.layerIndex(layerName);
  if (index < 0) {
    log::error("physics: no room for layer '" + std::string(layerName) +
               "' (32 layers in use); the mask is empty");
    return 0;
  }
  return layerBit(index);
}

bool Physics::isTouching(const Collider& a, const Collider& b) const {
  const Collider* lo = a.serial_ < b.serial_ ? &a : &b;
  const Collider* hi = lo == &a ? &b : &a;
  const uint64_t key = (static_cast<uint64_t>(lo->serial_) << 32) | hi->serial_;
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != touching_.end() && it->key == key;
}

void Physics::onStage(FrameStage stage) {
  if (stage == FrameStage::Triggers && !engine_.gameClockStopped()) updateContacts();
}

void Physics::onComponentDestroyed(Component& c) {
  if (Collider* collider = c.asCollider()) removeFromWorld(*collider);
}

// ---- collider lifecycle -----------------------------------------------------------------------------

void Physics::join(Collider& c) {
  if (!c.proxy_) {
    c.proxy_ = std::make_unique<detail::ColliderProxy>();
    btCollisionObject& o = c.proxy_->object;
    o.setUserPointer(&c);
    if (c.shape() == ColliderShape::Box)
      o.setCollisionShape(&c.proxy_->box);
    else
      o.setCollisionShape(&c.proxy_->sphere);
  }
  if (!c.physics_) {
    // The collision object stays in the world from the first enable until the collider is destroyed;
    // disabling only parks it, so toggling a trigger allocates nothing.
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    c.proxy_->inTriggers = c.isTrigger;
    world_->worldOf(c.isTrigger).addCollisionObject(&c.proxy_->object, 0, 0);
    c.physics_ = this;
    c.memberIndex_ = static_cast<int32_t>(members_.size());
    members_.push_back(&c);
    c.object().watchPose(+1);  // its pose is read below, so the next move puts it on the moved list
  }
  c.takesPart_ = true;
  c.posed_ = false;
  bool moving = false;
  SceneObject& obj = c.object();
  for (std::size_t i = 0; i < obj.componentCount() && !moving; ++i)
    if (auto* b = dynamic_cast<Body*>(obj.componentAt(i))) moving = b->isActiveAndEnabled();
  c.moving_ = moving;
  applyFilter(c);
  sync(c);
  updateMovingList(c);
  // Read again at the next pass too: a collider is often added and then given its size and centre.
  volumeChanged(c);
}

void Physics::park(Collider& c) {
  if (!c.takesPart_) return;
  c.takesPart_ = false;
  applyFilter(c);
  dropPairsOf(c);
  updateMovingList(c);
}

void Physics::removeFromWorld(Collider& c) {
  if (c.physics_ != this) return;
  dropPairsOf(c);
  for (Pair& e : entries_)
    if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
  world_->worldOf(c.proxy_->inTriggers).removeCollisionObject(&c.proxy_->object);
  const auto index = static_cast<std::size_t>(c.memberIndex_);
  members_[index] = members_.back();
  members_[index]->memberIndex_ = static_cast<int32_t>(index);
  members_.pop_back();
  c.memberIndex_ = -1;
  c.takesPart_ = false;
  updateMovingList(c);
  if (c.volumeQueued_) {
    volumeChanged_.erase(std::remove(volumeChanged_.begin(), volumeChanged_.end(), &c), volumeChanged_.end());
    c.volumeQueued_ = false;
  }
  if (c.changed_) {
    changed_.erase(std::remove(changed_.begin(), changed_.end(), &c), changed_.end());
    c.changed_ = false;
  }
  if (c.waiting_) {
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &c), waiting_.end());
    c.waiting_ = false;
  }
  c.stale_ = false;
  c.object().watchPose(-1);
  c.physics_ = nullptr;
}

void Physics::updateMovingList(Collider& c) {
  const bool listed = c.movingIndex_ >= 0;
  const bool belongs = c.physics_ == this && c.takesPart_ && c.moving_;
  if (listed == belongs) return;
  waitingCheckDue_ = true;
  if (belongs) {
    c.movingIndex_ = static_cast<int32_t>(moving_.size());
    moving_.push_back(&c);
    return;
  }
  const auto index = static_cast<std::size_t>(c.movingIndex_);
  moving_[index] = moving_.back();
  moving_[index]->movingIndex_ = static_cast<int32_t>(index);
  moving_.pop_back();
  c.movingIndex_ = -1;
}

void Physics::volumeChanged(Collider& c) {
  if (c.physics_ != this || c.volumeQueued_) return;
  c.volumeQueued_ = true;
  volumeChanged_.push_back(&c);
}

void Physics::syncChanged() {
  // Only what moved: the objects whose pose changed (their own move or a parent's) and the colliders whose
  // volume was set. A collider at rest costs nothing here, however many the level holds.
  // A collider that does not move pairs only with movers: while none is near it, its object may move (a
  // hand wobbling far down the track) without its pose being read; it waits on a list, checked below once
  // the movers' boxes are up to date.
  for (SceneObject* o : engine_.movedPoses()) {
    o->clearPoseMoved();
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      Collider* c = o->componentAt(i)->asCollider();
      if (!c || c->physics_ != this || !c->takesPart_) continue;
      if (c->moving_ || !c->posed_ || c->volumeQueued_) {
        sync(*c);
        continue;
      }
      markStale(*c);
    }
  }
  engine_.clearMovedPoses();
  for (Collider* c : volumeChanged_) {
    c->volumeQueued_ = false;
    if (c->isTrigger != c->proxy_->inTriggers) moveToOwnWorld(*c);
    if (c->takesPart_) sync(*c);
  }
  volumeChanged_.clear();
  // Nothing near a waiting collider changed since the last check: they all wait on.
  if (waiting_.empty() || !waitingCheckDue_) return;
  waitingCheckDue_ = false;
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Collider* m : moving_)
    if (m->posed_) {
      lo = glm::min(lo, m->boxMin_);
      hi = glm::max(hi, m->boxMax_);
    }
  std::size_t kept = 0;
  for (Collider* c : waiting_) {
    if (c->stale_ && c->takesPart_ && nearMover(*c, lo, hi)) sync(*c);
    if (c->stale_ && c->takesPart_)
      waiting_[kept++] = c;
    else
      c->waiting_ = false;
  }
  waiting_.resize(kept);
}

void Physics::markStale(Collider& c) {
  // Neither the collider's pose nor the object's world matrix is read: the volume lies within the largest
  // scale factor of each level (multiplied up the parents) times the centre's offset and half size from
  // the object's origin, whatever the rotations.
  SceneObject& obj = c.object();
  if (!obj.watchOnWithoutReading()) obj.localToWorld();  // either way its next move lists it again
  const SceneObject* parent = obj.parent();
  const Vec3 size = c.shape() == ColliderShape::Box
                        ? static_cast<const BoxCollider&>(c).size
                        : Vec3(static_cast<const SphereCollider&>(c).radius, 0.f, 0.f);
  const ObjectId parentId = parent ? parent->id() : ObjectId();
  if (c.stale_ && c.waiting_ && obj.localPosition() == c.reachPosition_ &&
      obj.localScale() == c.reachScale_ && c.center == c.reachCenter_ && size == c.reachSize_ &&
      parentId == c.reachParent_ && (!parent || !parent->poseChanged(c.reachParentVersion_)))
    return;  // only turned: the box holds
  const Vec3 origin = obj.position();
  c.reachPosition_ = obj.localPosition();
  c.reachScale_ = obj.localScale();
  c.reachCenter_ = c.center;
  c.reachSize_ = size;
  c.reachParent_ = parentId;
  if (parent) c.reachParentVersion_ = parent->poseVersion();
  float stretch = 1.f;
  for (const SceneObject* o = &obj; o; o = o->parent()) {
    const Vec3 s = o->localScale();
    stretch *= std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
  }
  const float extent = c.shape() == ColliderShape::Box ? 0.5f * glm::length(size) : std::fabs(size.x);
  // Room for rounding (the pose read walks the levels instead of multiplying matrices) and for the
  // contact tests' own pad.
  const Vec3 reach(stretch * (glm::length(c.center) + extent) * 1.001f + 4.f * kBroadphasePad);
  c.reachMin_ = origin - reach;
  c.reachMax_ = origin + reach;
  c.stale_ = true;
  waitingCheckDue_ = true;
  if (!c.waiting_) {
    c.waiting_ = true;
    waiting_.push_back(&c);
  }
}

void Physics::syncStale() {
  for (Collider* c : waiting_) {
    if (c->stale_ && c->takesPart_) sync(*c);
    c->waiting_ = false;
  }
  waiting_.clear();
}

namespace {
bool boxesMeet(const Vec3& aLo, const Vec3& aHi, const Vec3& bLo, const Vec3& bHi) {
  return aLo.x <= bHi.x && bLo.x <= aHi.x && aLo.y <= bHi.y && bLo.y <= aHi.y && aLo.z <= bHi.z &&
         bLo.z <= aHi.z;
}
}  // namespace

bool Physics::nearMover(const Collider& c, const Vec3& lo, const Vec3& hi) const {
  if (!isFinite(c.reachMin_) || !isFinite(c.reachMax_)) return true;
  const Vec3 pad(4.f * kBroadphasePad);
  const Vec3 oldLo = c.boxMin_ - pad, oldHi = c.boxMax_ + pad;
  if (!boxesMeet(c.reachMin_, c.reachMax_, lo, hi) && !boxesMeet(oldLo, oldHi, lo, hi)) return false;
  for (const Collider* m : moving_)
    if (m->posed_ && (boxesMeet(c.reachMin_, c.reachMax_, m->boxMin_, m->boxMax_) ||
                      boxesMeet(oldLo, oldHi, m->boxMin_, m->boxMax_)))
      return true;
  return false;
}

void Physics::moveToOwnWorld(Collider& c) {
  // The trigger flag was set after the collider joined (at once after adding it, or through setTrigger):
  // its collision object changes worlds, and its pose is read again into the new broadphase.
  btCollisionObject& o = c.proxy_->object;
  world_->worldOf(c.proxy_->inTriggers).removeCollisionObject(&o);
  c.proxy_->inTriggers = c.isTrigger;
  world_->worldOf(c.isTrigger).addCollisionObject(&o, 0, 0);
  applyFilter(c);
  c.posed_ = false;
  markChanged(c);
}

void Physics::refreshMoving(SceneObject& obj, const Body* leaving) {
  bool moving = false;
  for (std::size_t i = 0; i < obj.componentCount() && !moving; ++i) {
    auto* b = dynamic_cast<Body*>(obj.componentAt(i));
    moving = b && b != leaving && b->isActiveAndEnabled();
  }
  for (std::size_t i = 0; i < obj.componentCount(); ++i) {
    Collider* c = obj.componentAt(i)->asCollider();
    if (!c || c->physics_ != this || c->moving_ == moving) continue;
    if (c->stale_) sync(*c);  // a mover's pose is always current
    // Pairs that are no longer reportable drop out at the next contact pass; moving again while still
    // overlapping is a new entry.
    c->moving_ = moving;
    applyFilter(*c);
    updateMovingList(*c);
    markChanged(*c);
  }
}

void Physics::applyFilter(Collider& c) {
  btCollisionObject& o = c.proxy_->object;
  btBroadphaseProxy* handle = o.getBroadphaseHandle();
  if (!c.takesPart_) {
    handle->m_collisionFilterGroup = 0;
    handle->m_collisionFilterMask = 0;
    o.forceActivationState(ISLAND_SLEEPING);
  } else if (c.moving_) {
    handle->m_collisionFilterGroup = kMovingGroup;
    handle->m_collisionFilterMask = kMovingGroup | kStaticGroup;
    o.setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Static colliders are inactive: Bullet never revisits their boxes on its own.
    handle->m_collisionFilterGroup = kStaticGroup;
    handle->m_collisionFilterMask = kMovingGroup;
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    o.forceActivationState(ISLAND_SLEEPING);
  }
}

void Physics::sync(Collider& c) {
  // Only a collider whose object (or a parent) moved, or whose own volume was edited, is read again.
  c.stale_ = false;
  const SceneObject& obj = c.object();
  const Vec3 size = c.shape() == ColliderShape::Box
                        ? static_cast<const BoxCollider&>(c).size
                        : Vec3(static_cast<const SphereCollider&>(c).radius, 0.f, 0.f);
  if (c.posed_ && !obj.poseChanged(c.syncedPose_) && c.center == c.syncedCenter_ && size == c.syncedSize_)
    return;
  obj.localToWorld();  // brings the object's world matrix and its pose version up to date
  c.syncedPose_ = obj.poseVersion();
  c.syncedCenter_ = c.center;
  c.syncedSize_ = size;
  // One walk up the parents gives the world centre, rotation and lossy scale together; it is the same
  // arithmetic as the object's world matrix without building matrices.
  Vec3 center = c.center;
  Quat rotation(1, 0, 0, 0);
  Vec3 scale(1, 1, 1);
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    center = o->localPosition() + o->localRotation() * (o->localScale() * center);
    rotation = o->localRotation() * rotation;
    scale *= o->localScale();
  }
  scale = glm::abs(scale);
  Vec3 half;
  if (c.shape() == ColliderShape::Box)
    half = glm::abs(static_cast<const BoxCollider&>(c).size) * scale * 0.5f;
  else
    half = Vec3(std::fabs(static_cast<const SphereCollider&>(c).radius) *
                    std::max(scale.x, std::max(scale.y, scale.z)),
                0.f, 0.f);
  if (c.posed_ && center == c.worldCenter_ && rotation == c.worldRotation_ && half == c.halfExtents_) return;
  // A broken transform (NaN, infinite scale) would poison the broadphase tree; the collider keeps its
  // last good pose instead.
  if (!isFinite(center) || !isFinite(rotation) || !isFinite(half)) return;
  const bool moved = c.posed_;  // read before: this is a move, not the first placement
  const Vec3 step = center - c.worldCenter_;
  c.worldCenter_ = center;
  c.worldRotation_ = rotation;
  c.halfExtents_ = half;
  c.posed_ = true;
  markChanged(c);

  // The world box: a box's half extents seen along the world axes, a sphere's radius.
  Vec3 reach;
  if (c.shape() == ColliderShape::Box) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    reach = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  } else {
    reach = Vec3(half.x);
  }
  c.boxMin_ = center - reach;
  c.boxMax_ = center + reach;

  detail::ColliderProxy& p = *c.proxy_;
  const btTransform t(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), toBt(center));
  p.object.setWorldTransform(t);
  if (c.shape() == ColliderShape::Box)
    p.box.setImplicitShapeDimensions(toBt(half));
  else
    p.sphere.setUnscaledRadius(half.x);
  // The broadphase must know the new box at once, or contact tests and rays miss the moved collider; but
  // a box still inside the one the broadphase holds needs nothing (the exact tests use the pose above).
  // (This is updateSingleAabb without its size guard, which would silently drop a long track trigger.)
  btBroadphaseProxy* handle = p.object.getBroadphaseHandle();
  const Vec3 lo = c.boxMin_ - Vec3(kBroadphasePad), hi = c.boxMax_ + Vec3(kBroadphasePad);
  if (moved && lo.x >= handle->m_aabbMin.x() && lo.y >= handle->m_aabbMin.y() &&
      lo.z >= handle->m_aabbMin.z() && hi.x <= handle->m_aabbMax.x() && hi.y <= handle->m_aabbMax.y() &&
      hi.z <= handle->m_aabbMax.z())
    return;
  Vec3 fatLo = lo, fatHi = hi;
  if (moved) {
    // A collider that moves gets room for the next few frames' moves in the way it went, and some for
    // turning, so that a running cook or a wobbling hand is put in the tree again only now and then.
    const Vec3 ahead = step * kMoveLookahead;
    fatLo += glm::min(ahead, Vec3(0.f)) - reach * kTurnRoom;
    fatHi += glm::max(ahead, Vec3(0.f)) + reach * kTurnRoom;
  }
  world_->broadphaseOf(p.inTriggers).setAabb(handle, toBt(fatLo), toBt(fatHi), &world_->dispatcher);
}

// ---- trigger contacts -------------------------------------------------------------------------------

void Physics::markChanged(Collider& c) {
  waitingCheckDue_ = true;
  if (c.changed_) return;
  c.changed_ = true;
  changed_.push_back(&c);
}

void Physics::updateContacts() {
  syncChanged();

  // Whether two volumes touch depends on them alone: a pair of which neither side moved, changed its
  // volume or its moving state keeps what the last pass found, and only the colliders that changed are
  // tested (a meal resting on its plate, a track of doors: nothing).
  current_.clear();
  for (const Pair& p : touching_)
    if (!p.a->changed_ && !p.b->changed_ && !p.a->object().isPendingDestroy() &&
        !p.b->object().isPendingDestroy())
      current_.push_back(p);
  for (Collider* c : changed_) {
    c->changed_ = false;
    if (!c->takesPart_ || !c->posed_ || c->object().isPendingDestroy()) continue;
    ContactCollector collector(c, current_);
    if (!c->moving_) {
      // A collider that does not move pairs only with movers: the few of them, straight from their list
      // (a wobbling hand beside a score board would walk the board's part of the tree).
      for (Collider* m : moving_) collector.consider(m);
      continue;
    }
    // A mover's partners: any trigger, and any moving solid collider if it is a trigger itself.
    const btVector3 lo = toBt(c->boxMin_), hi = toBt(c->boxMax_);
    world_->broadphase.aabbTest(lo, hi, collector);
    if (c->isTrigger) world_->solidBroadphase.aabbTest(lo, hi, collector);
  }
  changed_.clear();
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(current_.begin(), current_.end(), byKey);
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 current_.end());

  entries_.clear();
  std::size_t j = 0;
  for (const Pair& p : current_) {
    while (j < touching_.size() && touching_[j].key < p.key) ++j;
    if (j == touching_.size() || touching_[j].key != p.key) entries_.push_back(p);
  }
  touching_.swap(current_);
  current_.clear();

  for (std::size_t i = 0; i < entries_.size(); ++i) report(entries_[i], i);
  entries_.clear();
}

void Physics::dropPairsOf(const Collider& c) {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
                  touching_.end());
}

void Physics::report(Pair& entry, std::size_t entryIndex) {
  Collider* a = entry.a;
  Collider* b = entry.b;
  if (!a || !b) return;
  // An earlier report of this frame may have disabled, deactivated or destroyed one side.
  if (!a->takesPart_ || !b->takesPart_ || a->object().isPendingDestroy() || b->object().isPendingDestroy())
    return;
  if (b->moving_ && !a->moving_) std::swap(a, b);
  if (!notifyObject(a->object(), *b, entryIndex)) return;
  notifyObject(b->object(), *a, entryIndex);
}

bool Physics::notifyObject(SceneObject& obj, Collider& other, std::size_t entryIndex) {
  // Index loop: a reaction may add components to the object.
  for (std::size_t i = 0; i < obj.componentCount(); ++i) {
    Component* comp = obj.componentAt(i);
    if (!comp->isActiveAndEnabled()) continue;
    comp->onTriggerEnter(other);
    // A reaction destroyed one of the two colliders: nobody else hears of it.
    if (!entries_[entryIndex].a) return false;
  }
  return true;
}

// ---- ray casts ----------------------------------------------------------------------------------------

bool Physics::raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, RaycastHit& out) {
  if (!isFinite(origin) || !isFinite(dir) || !(maxDistance >= 0.f)) return false;
  const float length = glm::length(dir);
  if (!(length > 0.f) || !std::isfinite(length)) return false;
  const Vec3 d = dir / length;
  const float maxD = std::min(maxDistance, kMaxRayLength);

  // Rays see colliders where their objects are now, not where the last contact pass left them.
  syncChanged();
  syncStale();

  const float reach = maxD + kBroadphasePad;
  RayCollector collector(origin, d, reach, maxD, layerMask);
  world_->broadphase.rayTest(toBt(origin), toBt(origin + d * reach), collector);
  world_->solidBroadphase.rayTest(toBt(origin), toBt(origin + d * reach), collector);
  if (!collector.best) return false;
  out.collider = collector.best;
  out.object = &collector.best->object();
  out.distance = collector.bestT;
  out.point = origin + d * collector.bestT;
  return true;
}

}  // namespace platform
