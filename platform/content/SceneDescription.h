#pragma once
// A scene read and checked but not yet created: every object with its properties, every component
// with its converted field values, references as indices into the object list. Building the engine
// objects from it cannot fail, which is what lets a broken scene leave the running one untouched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace platform {

struct FieldAssignment;

/// One bound operation: target object index, component type name, operation name.
struct OperationDesc {
  int node = -1;
  std::string component;
  std::string operation;
};

struct FieldValue;

/// The parts of a value that only lists, plain structs, records and bound operations use: kept apart, so
/// the far more common plain values (a number, a vector, a name, a reference) stay small.
struct FieldAggregate {
  std::vector<FieldValue> items;          ///< List
  std::vector<FieldAssignment> fields;    ///< Struct
  std::shared_ptr<Reflected> record;      ///< Record (nullptr = none)
  std::vector<OperationDesc> operations;  ///< Operations
};

/// A converted field value; which members are used depends on `kind` (the field's TypeDesc kind).
struct FieldValue {
  FieldKind kind = FieldKind::Int;
  bool b = false;
  int32_t i = 0;       ///< Int, Enum
  float f = 0;         ///< Float
  int node = -1;       ///< Object, Component: object index (-1 = none)
  int component = -1;  ///< Component: index among that object's components (-1 = first of the field's type)
  Vec4 v{0};           ///< Vec2, Vec3, Color
  std::string s;       ///< String, Picture, Sound, Record (its path)

  FieldValue() = default;
  FieldValue(FieldValue&&) noexcept = default;
  FieldValue& operator=(FieldValue&&) noexcept = default;
  FieldValue(const FieldValue& o);
  FieldValue& operator=(const FieldValue& o);
  ~FieldValue();

  std::vector<FieldValue>& items() { return more().items; }
  const std::vector<FieldValue>& items() const { return more_ ? more_->items : empty().items; }
  std::vector<FieldAssignment>& fields() { return more().fields; }
  const std::vector<FieldAssignment>& fields() const { return more_ ? more_->fields : empty().fields; }
  std::shared_ptr<Reflected>& record() { return more().record; }
  const std::shared_ptr<Reflected>& record() const { return more_ ? more_->record : empty().record; }
  std::vector<OperationDesc>& operations() { return more().operations; }
  const std::vector<OperationDesc>& operations() const {
    return more_ ? more_->operations : empty().operations;
  }

 private:
  FieldAggregate& more();
  static const FieldAggregate& empty();
  std::unique_ptr<FieldAggregate> more_;
};

/// One field set on a component, a plain struct or a record.
struct FieldAssignment {
  const FieldInfo* field = nullptr;
  FieldValue value;
};

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldAssignment> fields;
};

struct ObjectDesc {
  int parent = -1;  ///< index of the parent in SceneDescription::objects (always before this one)
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Vec3 euler{0};  ///< degrees
  Vec3 scale{1};
  bool screenSpace = false;
  Vec2 anchoredPosition{0};
  Vec2 size{100, 100};
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  std::vector<ComponentDesc> components;
};

struct SceneDescription;

/// The objects of a pending part left unread with the scene (a compact scene keeps their bytes), read
/// when the part is first built: most parts of a level (the layouts not played) never are.
class DeferredPart {
 public:
  virtual ~DeferredPart() = default;
  /// Reads the part's objects into `objects` (one entry per object of the part, its top object first):
  /// the top object's components, every other object whole (the top object's own properties are those
  /// of its entry in `scene`). False with one line in `error` when the bytes do not hold such a part.
  virtual bool read(const SceneDescription& scene, std::vector<ObjectDesc>& objects,
                    std::string& error) const = 0;
};

/// A large inactive part of a scene built only when it is first needed (planPendingParts).
struct PendingPart {
  int root = -1;  ///< index of its top object
  int end = -1;   ///< one past the last object of its subtree (a subtree is contiguous in file order)
  std::size_t components = 0;  ///< components in the subtree, the top object's included
  /// The objects below the top one (as offsets from root + 1) in the order destroying the built subtree
  /// frees their slots.
  std::vector<int> releaseOrder;
  /// Unread objects (nullptr: they are in SceneDescription::objects). While a part is unread, its entries
  /// in SceneDescription::objects past the top object are placeholders and the top one has no components.
  std::shared_ptr<const DeferredPart> deferred;
};

struct SceneDescription {
  std::string name;
  std::vector<ObjectDesc> objects;        ///< file order, every parent before its children
  std::vector<PendingPart> pendingParts;  ///< in file order; empty: everything is built with the scene
};

}  // namespace platform
