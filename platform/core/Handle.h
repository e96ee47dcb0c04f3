#pragma once
// Handles to scene objects and components that read as absent once the object is destroyed.
#include <cassert>
#include <cstdint>

namespace platform {

class SceneObject;
class Component;

/// Stable identity of a scene object: the engine that made it, a slot and that slot's generation when the
/// object was made. An id resolves only in its own engine, so a handle kept across engines reads absent.
/// Packed in 8 bytes, as handles sit in tween and callback storage: 16M slots, 255 engine numbers
/// (numbers are reused after 255 engines, far more than ever live at once).
struct ObjectId {
  uint32_t slot : 24 = 0;   ///< 0 is never used, so a default id is "none"
  uint32_t engine : 8 = 0;  ///< the making engine's number, 1..255
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

/// Resolves an id through the running engine; nullptr once the object is destroyed (or with no engine).
SceneObject* resolveObject(ObjectId id);

/// A reference to a scene object that reads as absent once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(SceneObject& o);  // NOLINT: implicit, as a reference field is assigned from an object
  ObjectRef(SceneObject* o);  // NOLINT
  /// The object, or nullptr when none was set or it has been destroyed.
  SceneObject* get() const { return resolveObject(id_); }
  /// The object; dereferencing an absent handle is a programmer error (test it with `if (ref)` first).
  SceneObject* operator->() const { return present(); }
  SceneObject& operator*() const { return *present(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  bool operator==(const SceneObject* o) const;

 private:
  SceneObject* present() const {
    SceneObject* o = get();
    assert(o && "ObjectRef: dereferenced a handle whose object is absent (none set, destroyed or of another engine)");
    return o;
  }
  ObjectId id_{};
};

/// Finds a component of type T (or derived) on an object; nullptr when absent. Defined in SceneObject.h.
template <class T>
T* findComponentOf(SceneObject& o);

/// A reference to a component of type T that reads as absent once its object is destroyed.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(SceneObject& o, T* c) : object_(o), comp_(c) {}
  CompRef(T* c);  // NOLINT: implicit; defined in SceneObject.h
  CompRef(T& c) : CompRef(&c) {}  // NOLINT
  T* get() const { return object_.get() ? comp_ : nullptr; }
  /// The component; dereferencing an absent handle is a programmer error (test it with `if (ref)` first).
  T* operator->() const { return present(); }
  T& operator*() const { return *present(); }
  explicit operator bool() const { return get() != nullptr; }
  const ObjectRef& object() const { return object_; }
  bool operator==(const CompRef& o) const { return get() == o.get(); }

 private:
  T* present() const {
    T* c = get();
    assert(c && "CompRef: dereferenced a handle whose component is absent (none set, destroyed or of another engine)");
    return c;
  }
  ObjectRef object_;
  T* comp_ = nullptr;
};

}  // namespace platform
