/*
 * Implements the scene graph node: handles, activation, parenting, name lookup and the cached
 * world transform. A write to the local pose marks the node and its descendants dirty, and the
 * next read of a world matrix rebuilds it from the parent's, climbing only as far as the dirty
 * chain goes. Nodes whose pose is watched also join the engine's `movedPoses_` list when they are
 * marked. Lookups and structural changes first build any subtree still kept as a description,
 * while pose walks use `children_` as it stands.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"

namespace platform {
namespace {

/// m * Vec4(p, 1), with glm's sums in glm's order ((col0 x + col1 y) + (col2 z + col3)), so the result is
/// the same to the bit; computed in registers, where the call to glm's operator builds the 4-vector in
/// memory piece by piece and reads it back whole, a stall on every transform write under a parent.
inline Vec3 transformed(const Mat4& m, const Vec3& p) {
  // Only the upper three rows of `m` are used and there is no divide by w, so `m` must be affine.
  const Vec3 a = Vec3(m[0]) * p.x + Vec3(m[1]) * p.y;
  const Vec3 b = Vec3(m[2]) * p.z + Vec3(m[3]);
  return a + b;
}

}  // namespace

SceneObject* resolveObject(ObjectId id) {
  Engine* e = Engine::currentOrNull();
  return e ? e->resolve(id) : nullptr;
}

ObjectRef::ObjectRef(SceneObject& o) : id_(o.id()) {}
ObjectRef::ObjectRef(SceneObject* o) : id_(o ? o->id() : ObjectId{}) {}
bool ObjectRef::operator==(const SceneObject* o) const {
  return get() == o;
}

SceneObject::SceneObject(Engine& e, ObjectId id, std::string name)
    : engine_(&e), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // The engine's list holds raw pointers, so a queued object must leave it before its memory goes;
  // the flag spares other objects the search.
  if (poseQueued_) {
    std::vector<SceneObject*>& moved = engine_->movedPoses_;
    moved.erase(std::remove(moved.begin(), moved.end(), this), moved.end());
  }
}

void SceneObject::buildPending() const {
  // The objects belong to their engine, never to a const owner: building the parts kept for later is
  // the look itself, not a change of the object.
  engine_->buildPending(const_cast<SceneObject&>(*this));
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  built();  // the kept components come first, as they would have
  Component& ref = *c;
  // The owner is set before the engine is told, so the component can already reach its object
  // there.
  ref.object_ = this;
  components_.push_back(std::move(c));
  engine_->onComponentAttached(ref);
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  // Kept descendants must exist before the engine handles the activation; switching off leaves
  // them unbuilt.
  if (on) built();
  bool wasActive = activeInHierarchy_;
  activeSelf_ = on;
  engine_->onActivationChanged(*this, wasActive);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (SceneObject* c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

// Updates the effective flags and lists only the objects whose flag flipped, parents before
// children. When a parent turns on, a child with its own flag off stays inactive and is not
// listed, nor is anything below it.
void SceneObject::collectActivationChanges(bool parentActive, std::vector<SceneObject*>& becameActive,
                                           std::vector<SceneObject*>& becameInactive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    (now ? becameActive : becameInactive).push_back(this);
  }
  for (SceneObject* c : children_) c->collectActivationChanges(now, becameActive, becameInactive);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  assert(!(newParent && isAncestorOf(*newParent)) && "an object cannot become a child of its own subtree");
  // The assert disappears in NDEBUG builds, so the cycle is refused here as well.
  if (newParent && isAncestorOf(*newParent)) return;
  if (newParent) newParent->built();  // a newcomer goes after the kept children
  // The world pose has to be read while the old parent is still linked.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  SceneObject* old = parent_;
  if (old) {
    auto& v = old->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  touchPose();
  engine_->onParentChanged(*this, old);
  if (keepWorldPose) {
    setPosition(wp);
    setRotation(wr);
    // Divides out the new parent's scale: world scale 2 under a parent scale of 4 gives local 0.5.
    // On an axis where the parent's scale is zero, the world value is stored undivided.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    setLocalScale(
        Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
}

std::size_t SceneObject::siblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : engine_->roots();
  auto it = std::find(v.begin(), v.end(), this);
  return static_cast<std::size_t>(it - v.begin());
}

// Takes the first child matching each name and never backtracks: with two children called "Panel",
// "Panel/Label" searches only the first. An empty path gives nullptr.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    cur->built();
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

SceneObject* SceneObject::findInSubtree(std::string_view n) {
  if (name_ == n) return this;
  built();
  for (SceneObject* c : children_)
    if (SceneObject* f = c->findInSubtree(n)) return f;
  return nullptr;
}

bool SceneObject::isAncestorOf(const SceneObject& other) const {
  for (const SceneObject* o = &other; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::appendPath(std::string& out) const {
  if (parent_) {
    parent_->appendPath(out);
    out += '/';
  }
  out += name_;
}

// Translation * rotation * scale, so a point is scaled first and moved last.
Mat4 SceneObject::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

void SceneObject::markPoseDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  queuePoseMoved();
  // Computing a child's matrix cleans its ancestors first, so a dirty node has no clean
  // descendants and `touchPose` can stop at one already marked.
  for (SceneObject* c : children_) c->touchPose();
}

void SceneObject::queuePoseMoved() {
  poseArmed_ = false;
  if (poseWatchers_ && !poseQueued_) {
    poseQueued_ = true;
    engine_->movedPoses_.push_back(this);
  }
}

void SceneObject::computeWorld() const {
  world_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
  worldDirty_ = false;
  // The cached inverse belongs to the previous matrix.
  inverseDirty_ = true;
  ++worldVersion_;
}

void SceneObject::computeWorldInverse() const {
  // `localToWorld()` may set `inverseDirty_` again, so the flag is cleared only afterwards.
  worldInverse_ = glm::inverse(localToWorld());
  inverseDirty_ = false;
}

// Needs only the parent's matrix, so this object's own dirty flag stays as it was.
Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  return transformed(parent_->localToWorld(), localPosition_);
}

void SceneObject::setPositionUnderParent(const Vec3& world) {
  setLocalPosition(transformed(parent_->worldToLocal(), world));
}

Quat SceneObject::rotation() const {
  Quat q = localRotation_;
  for (const SceneObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

void SceneObject::setRotation(const Quat& world) {
  Quat pr = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
  // World rotation is parent * local, hence the inverse on the left: parent 30 and world 90
  // degrees about Y give local 60.
  setLocalRotation(glm::inverse(pr) * world);
}

Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
  return s;
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
  return transformed(localToWorld(), local);
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
  return transformed(worldToLocal(), world);
}

// Applies rotation alone, so scale and position leave the direction's length unchanged.
Vec3 SceneObject::transformDirection(const Vec3& localDir) const {
  return rotation() * localDir;
}

Component* SceneObject::findComponentByTypeName(std::string_view typeName) const {
  built();
  for (const auto& c : components_)
    for (const TypeInfo* t = &c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

}  // namespace platform
