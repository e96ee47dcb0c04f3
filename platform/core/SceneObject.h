#pragma once
// A node of the scene graph: name, tag, layer, active flag, parent, ordered children, transform
// (local position, rotation, scale; world pose derived), optional screen-space rect, and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {

class Engine;
class SceneObject;

/// The components and descendants of an object kept as a description until they are first needed: the
/// object's first activation, or the first look at its components or children. A scene loader keeps a
/// large inactive part of a scene this way (a level layout the level does not play); once built it is
/// what it would have been had it been built with the scene: the same creation order of its components
/// (the places kept for them), the same object slots (kept for them too), every field set alike.
class PendingSubtree {
 public:
  virtual ~PendingSubtree() = default;
  /// Creates the object's components, then its descendants in `slots` (Engine::createObjectInSlot), and
  /// sets every field. Runs inside a load batch.
  virtual void build(Engine& engine, SceneObject& root) = 0;

  /// Object slots kept for the descendants, in creation order.
  std::vector<uint32_t> slots;
  /// The same slots in the order destroying the built subtree would free them.
  std::vector<uint32_t> releaseOrder;
  /// The first place in the creation order kept for the components, and how many are kept.
  uint64_t firstOrder = 0;
  std::size_t componentCount = 0;
};

class alignas(64) SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  ObjectId id() const { return id_; }
  Engine& engine() const { return *engine_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  /// Layer index 0..31 (names through Engine::layerIndex).
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  // ---- activation ----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own active flag; the subtree's components get onEnable / onDisable as their state changes.
  void setActive(bool on);
  /// Scheduled for destruction at the end of this frame.
  bool isPendingDestroy() const { return pendingDestroy_; }

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const {
    built();
    return children_.size();
  }
  SceneObject* child(std::size_t i) const {
    built();
    return i < children_.size() ? children_[i] : nullptr;
  }
  const std::vector<SceneObject*>& children() const {
    built();
    return children_;
  }
  /// Re-parents (nullptr: a root). Keeps the world pose unless `keepWorldPose` is false.
  void setParent(SceneObject* newParent, bool keepWorldPose = true);
  /// Index among the parent's children (or among the roots).
  std::size_t siblingIndex() const;
  /// Finds a descendant by a path of names separated by '/', e.g. "Panel/Label".
  SceneObject* findChild(std::string_view path) const;
  /// Depth-first search of the subtree (this object included) for a name.
  SceneObject* findInSubtree(std::string_view name);
  /// Whether `other` is this object or one of its descendants.
  bool isAncestorOf(const SceneObject& other) const;
  /// Path of names from the root, "Root/Child/Leaf" (for messages).
  std::string path() const;
  /// Appends the path to `out`; allocates nothing while `out` has the room (log lines built in frames).
  void appendPath(std::string& out) const;

  // ---- transform (world units, degrees) ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touchPose();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touchPose();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    touchPose();
  }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) {
    localRotation_ = quatFromEuler(deg);
    touchPose();
  }

  Vec3 position() const;
  void setPosition(const Vec3& world) {
    if (parent_)
      setPositionUnderParent(world);
    else
      setLocalPosition(world);
  }
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(quatFromEuler(deg)); }
  /// Product of the local scales up to the root (ignores rotation shear).
  Vec3 lossyScale() const;
  Mat4 localMatrix() const;
  /// The world matrix, kept between calls: recomputed only after this object or one of its parents moved.
  const Mat4& localToWorld() const {
    if (worldDirty_) computeWorld();
    return world_;
  }
  /// The inverse of the world matrix, kept the same way.
  const Mat4& worldToLocal() const {
    if (worldDirty_ || inverseDirty_) computeWorldInverse();
    return worldInverse_;
  }
  /// Changes whenever the world matrix is recomputed: a reader that kept the figure sees whether this
  /// object's world pose may have moved since (with poseChanged()).
  uint32_t poseVersion() const { return worldVersion_; }
  /// Whether the world pose changed (or may have) since the reader saw `version` from poseVersion().
  bool poseChanged(uint32_t version) const { return worldDirty_ || worldVersion_ != version; }
  /// Counts a watcher of this object's pose (+1) or drops one (-1): while any watches, a change of the
  /// object's world pose (its own move or a parent's) puts it on Engine::movedPoses. A watcher reads the
  /// pose (localToWorld) when it starts watching and whenever it takes the object off the list, so that
  /// the next change is seen.
  void watchPose(int delta) { poseWatchers_ = static_cast<uint16_t>(poseWatchers_ + delta); }
  /// For a watcher that takes the object off the list without reading its pose: makes the next change of
  /// the object's or a parent's pose list it again all the same. False (nothing done) when a parent's world
  /// pose is itself out of date: its moves would not reach this object; read the pose then.
  bool watchOnWithoutReading() {
    if (!worldDirty_) return true;
    if (parent_ && parent_->worldDirty_) return false;
    poseArmed_ = true;
    return true;
  }
  /// Whether the object is on Engine::movedPoses.
  bool poseMoved() const { return poseQueued_; }
  /// Takes the object off Engine::movedPoses' count (the reader then empties the list).
  void clearPoseMoved() { poseQueued_ = false; }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& localDir) const;
  Vec3 forward() const { return transformDirection(kForward); }
  Vec3 up() const { return transformDirection(kUp); }
  Vec3 right() const { return transformDirection(kRight); }
  /// Moves by a world-space offset.
  void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }

  // ---- screen-space rect (UI objects on a canvas) ----
  // The anchored position is the local X/Y: the offset of the pivot from the anchor point in the parent rect.
  bool isScreenSpace() const { return screenSpace_; }
  void setScreenSpace(bool on) { screenSpace_ = on; }
  Vec2 anchoredPosition() const { return {localPosition_.x, localPosition_.y}; }
  void setAnchoredPosition(const Vec2& p) {
    localPosition_.x = p.x;
    localPosition_.y = p.y;
    touchPose();
  }
  /// Size on the 1080x1920 reference canvas (the "size delta" when both anchors coincide).
  Vec2 size() const { return size_; }
  void setSize(const Vec2& s) { size_ = s; }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchors(const Vec2& mn, const Vec2& mx) {
    anchorMin_ = mn;
    anchorMax_ = mx;
  }
  Vec2 pivot() const { return pivot_; }
  void setPivot(const Vec2& p) { pivot_ = p; }

  // ---- components ----
  /// Adds a new component; on an active object it gets awake and onEnable at once (unless loading).
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// Adds a copy of a component (template copies).
  template <class T>
  T& addComponentCopy(const T& original) {
    auto c = std::make_unique<T>(original);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    built();
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  /// Every component of type T in the subtree, depth first (inactive objects included when asked).
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    built();
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (SceneObject* ch : children_) ch->getComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  std::size_t componentCount() const {
    built();
    return components_.size();
  }
  Component* componentAt(std::size_t i) const {
    built();
    return components_[i].get();
  }
  /// Component whose type name (or a base type's name) is `typeName`.
  Component* findComponentByTypeName(std::string_view typeName) const;

  /// Whether the components and descendants are still kept as a description (PendingSubtree).
  bool isPendingBuild() const { return pending_ != nullptr; }

 private:
  friend class Engine;
  SceneObject(Engine& e, ObjectId id, std::string name);
  void attach(std::unique_ptr<Component> c);
  /// Builds the pending components and descendants before anything looks at them.
  void built() const {
    if (pending_) buildPending();
  }
  void buildPending() const;
  void refreshActiveInHierarchy(bool parentActive);
  /// The local pose changed: this subtree's world matrices are recomputed when next asked for. A dirty
  /// object's descendants are dirty too, so the walk stops at the first one already marked.
  void touchPose() {
    if (!worldDirty_)
      markPoseDirty();
    else if (poseArmed_)
      queuePoseMoved();
  }
  void queuePoseMoved();
  void markPoseDirty();
  void setPositionUnderParent(const Vec3& world);
  void computeWorld() const;
  void computeWorldInverse() const;
  void collectActivationChanges(bool parentActive, std::vector<SceneObject*>& becameActive,
                                std::vector<SceneObject*>& becameInactive);

  // What a transform write touches comes first, in one cache line (a tween writes hundreds of objects a
  // frame): the parent, the dirty flags, the local pose. Each cached matrix then has a line of its own.
  SceneObject* parent_ = nullptr;
  mutable uint32_t worldVersion_ = 0;
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  bool poseQueued_ = false;    ///< on Engine::movedPoses
  bool poseArmed_ = false;     ///< dirty, but the next change lists it (watchOnWithoutReading)
  uint16_t poseWatchers_ = 0;  ///< watchPose count (the colliders in the physics world)
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Engine* engine_;
  mutable Mat4 world_{1.f};
  mutable Mat4 worldInverse_{1.f};
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool persistent_ = false;
  bool screenSpace_ = false;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::unique_ptr<PendingSubtree> pending_;  ///< components and descendants not built yet
  Vec2 size_{100, 100};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
};

template <class T>
T* addComponentTo(SceneObject& o) {
  return &o.addComponent<T>();
}
template <class T>
T* addComponentCopyTo(SceneObject& o, const T& original) {
  return &o.addComponentCopy<T>(original);
}
template <class T>
T* findComponentOf(SceneObject& o) {
  return o.getComponent<T>();
}

template <class T>
CompRef<T>::CompRef(T* c) {
  if (c) {
    object_ = ObjectRef(static_cast<Component*>(c)->object());
    comp_ = c;
  }
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}

}  // namespace platform
