#pragma once
// Field tables: every component and record declares its edited fields once, next to its class, and the
// content system (loading scenes and records) and the object copier (remapping references inside a copied
// template) both walk them. Operations bound to buttons, touch surfaces, delayed calls and animation
// events are registered in the same table by name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {

class Component;
class SceneObject;
struct TypeInfo;

/// Base of everything that has a field table (components, records, plain records inside lists).
class Reflected {
 public:
  virtual ~Reflected() = default;
};

/// Name of a picture asset (UI images). Resolved by the renderer; an unknown name draws a plain tint.
struct PictureRef {
  std::string name;
  bool operator==(const PictureRef&) const = default;
  bool empty() const { return name.empty(); }
};

/// Name of a sound (a file of the content's sounds/ or music/ folder without ".wav"), played through the
/// audio service. Empty: silent.
struct SoundRef {
  std::string name;
  bool operator==(const SoundRef&) const = default;
  bool empty() const { return name.empty(); }
};

/// One bound operation: a named operation of a component type on a target object.
struct OperationBinding {
  ObjectRef target;
  std::string component;  ///< component type name, e.g. "GameManager"
  std::string operation;  ///< operation name, e.g. "TouchDown"
};

/// A list of bound operations (a button's click, a touch surface's press), called in order.
struct OperationList {
  std::vector<OperationBinding> bindings;
  /// Calls every binding whose target is alive; unknown names log one warning each and are skipped.
  void invoke() const;
};

/// Reference to a loaded record file (GameConfig, ColorList, ...). Shared, read-only at run time.
template <class T>
struct RecordRef {
  std::shared_ptr<T> record;
  std::string path;  ///< content-relative path it was loaded from
  T* get() const { return record.get(); }
  T* operator->() const { return record.get(); }
  T& operator*() const { return *record; }
  explicit operator bool() const { return record != nullptr; }
};

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Vec2,
  Vec3,
  Color,
  Enum,
  Object,     ///< ObjectRef
  Component,  ///< CompRef<T>
  Record,     ///< RecordRef<T>
  List,       ///< std::vector<T>
  Struct,     ///< a plain Reflected record held by value
  Picture,    ///< PictureRef
  Operations,  ///< OperationList
  Sound        ///< SoundRef
};

/// Names and values of an enumeration, in declaration order.
struct EnumDesc {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  /// Value for a name, or false when the name is unknown.
  bool valueOf(std::string_view n, int& out) const;
  /// Name of a value, or "" when none matches.
  std::string_view nameOf(int v) const;
};

/// Describes the C++ type of one field, recursively for lists.
struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  std::string name;  ///< for messages: "int", "list<float>", "component TextLabel", "record GameConfig"
  const EnumDesc* enumDesc = nullptr;
  std::function<int(const void*)> enumGet;
  std::function<void(void*, int)> enumSet;
  const TypeDesc* element = nullptr;  ///< List
  std::function<std::size_t(const void*)> listSize;
  std::function<void(void*, std::size_t)> listResize;
  std::function<void*(void*, std::size_t)> listAt;
  const TypeInfo* structInfo = nullptr;                     ///< Struct and Record: the held type
  std::function<Reflected*(void*)> structAsReflected;      ///< Struct: field address -> Reflected
  std::function<Reflected*(void*)> recordCreate;           ///< Record: makes a new record in the field, returns it
  /// Record: points the field at an already loaded record (made by structInfo->createRecord) and its path,
  /// so every field naming one record file shares one copy.
  std::function<void(void*, std::shared_ptr<Reflected>, const std::string&)> recordAssign;
  std::function<Component*(SceneObject&)> componentFind;   ///< Component: finds the target type on an object
  std::function<void(void*, SceneObject*, Component*)> componentAssign;  ///< Component: sets the field
  std::function<SceneObject*(const void*)> componentObject;              ///< Component: object of the field
  std::string componentType;                                             ///< Component: target type name
};

/// One edited field: a name and where it lives in an instance.
struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(Reflected&)> address;
};

/// One named operation callable from content (buttons, delayed calls, animation events).
struct OperationInfo {
  std::string name;
  std::function<void(Component&)> call;
};

/// Field table and factory of a component or record type.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;  ///< fields and operations of the base type come first
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  bool isComponent = false;
  std::function<Component*(SceneObject&)> addTo;                              ///< components: attach a new one
  std::function<Component*(const Component&, SceneObject&)> cloneTo;          ///< components: attach a copy
  std::function<std::shared_ptr<Reflected>()> createRecord;                   ///< records
  std::function<bool(const Component&)> isInstance;                           ///< components: dynamic type test
  /// Field by name, searching base types too; nullptr when unknown.
  const FieldInfo* findField(std::string_view n) const;
  /// Operation by name, searching base types too; nullptr when unknown.
  const OperationInfo* findOperation(std::string_view n) const;
  /// Calls `fn` for every field, base types first.
  void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

/// Registry of component and record types by name (the game and the framework register theirs).
class TypeRegistry {
 public:
  /// Adds a type; a second type with the same name replaces nothing and returns false.
  bool add(const TypeInfo& info);
  const TypeInfo* find(std::string_view name) const;
  const std::vector<const TypeInfo*>& all() const { return types_; }
  /// The registry of this process.
  static TypeRegistry& global();

 private:
  std::vector<const TypeInfo*> types_;
};

// ---- type descriptors for C++ field types -------------------------------------------------------------

template <class T>
T* addComponentTo(SceneObject& o);  // defined in SceneObject.h
template <class T>
T* addComponentCopyTo(SceneObject& o, const T& original);  // defined in SceneObject.h

template <class T>
struct EnumTraits;  // specialise with `static const EnumDesc& desc();` for every reflected enumeration

template <class T>
const TypeDesc& typeDesc();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Elem = T;
};
template <class T>
struct IsCompRef : std::false_type {};
template <class T>
struct IsCompRef<CompRef<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRecordRef : std::false_type {};
template <class T>
struct IsRecordRef<RecordRef<T>> : std::true_type {
  using Target = T;
};
template <class T, class = void>
struct HasEnumTraits : std::false_type {};
template <class T>
struct HasEnumTraits<T, std::void_t<decltype(EnumTraits<T>::desc())>> : std::true_type {};

/// Name of the component type whose TypeBuilder is running, so a field referring to its own type (a pan's
/// reference to the other pan) does not re-enter that type's staticType() while it is being built.
template <class C>
struct BuildingName {
  static inline const std::string* name = nullptr;
};

template <class T>
TypeDesc makeTypeDesc() {
  TypeDesc d;
  if constexpr (std::is_same_v<T, bool>) {
    d.kind = FieldKind::Bool;
    d.name = "bool";
  } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) {
    d.kind = FieldKind::Int;
    d.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    d.kind = FieldKind::Float;
    d.name = "float";
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = FieldKind::String;
    d.name = "string";
  } else if constexpr (std::is_same_v<T, Vec2>) {
    d.kind = FieldKind::Vec2;
    d.name = "vector2";
  } else if constexpr (std::is_same_v<T, Vec3>) {
    d.kind = FieldKind::Vec3;
    d.name = "vector3";
  } else if constexpr (std::is_same_v<T, Color>) {
    d.kind = FieldKind::Color;
    d.name = "colour";
  } else if constexpr (std::is_same_v<T, PictureRef>) {
    d.kind = FieldKind::Picture;
    d.name = "picture";
  } else if constexpr (std::is_same_v<T, SoundRef>) {
    d.kind = FieldKind::Sound;
    d.name = "sound";
  } else if constexpr (std::is_same_v<T, OperationList>) {
    d.kind = FieldKind::Operations;
    d.name = "operations";
  } else if constexpr (std::is_same_v<T, ObjectRef>) {
    d.kind = FieldKind::Object;
    d.name = "object";
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(HasEnumTraits<T>::value, "specialise platform::EnumTraits for this enumeration");
    d.kind = FieldKind::Enum;
    d.enumDesc = &EnumTraits<T>::desc();
    d.name = "enum " + d.enumDesc->name;
    d.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    d.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Elem;
    d.kind = FieldKind::List;
    d.element = &typeDesc<E>();
    d.name = "list<" + d.element->name + ">";
    d.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
    d.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    d.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (IsCompRef<T>::value) {
    using C = typename IsCompRef<T>::Target;
    d.kind = FieldKind::Component;
    d.componentType = BuildingName<C>::name ? *BuildingName<C>::name : C::staticType().name;
    d.name = "component " + d.componentType;
    d.componentFind = [](SceneObject& o) -> Component* { return findComponentOf<C>(o); };
    d.componentAssign = [](void* p, SceneObject* o, Component* c) {
      *static_cast<T*>(p) = (o && c) ? CompRef<C>(*o, static_cast<C*>(c)) : CompRef<C>();
    };
    d.componentObject = [](const void* p) -> SceneObject* { return static_cast<const T*>(p)->object().get(); };
  } else if constexpr (IsRecordRef<T>::value) {
    using R = typename IsRecordRef<T>::Target;
    d.kind = FieldKind::Record;
    d.structInfo = &R::staticType();
    d.name = "record " + d.structInfo->name;
    d.recordCreate = [](void* p) -> Reflected* {
      auto* ref = static_cast<T*>(p);
      ref->record = std::make_shared<R>();
      return ref->record.get();
    };
    d.recordAssign = [](void* p, std::shared_ptr<Reflected> r, const std::string& path) {
      auto* ref = static_cast<T*>(p);
      ref->record = std::static_pointer_cast<R>(std::move(r));
      ref->path = path;
    };
  } else if constexpr (std::is_base_of_v<Reflected, T>) {
    d.kind = FieldKind::Struct;
    d.structInfo = &T::staticType();
    d.name = d.structInfo->name;
    d.structAsReflected = [](void* p) -> Reflected* { return static_cast<T*>(p); };
  } else {
    static_assert(sizeof(T) == 0, "this field type has no descriptor");
  }
  return d;
}
}  // namespace detail

template <class T>
const TypeDesc& typeDesc() {
  static const TypeDesc desc = detail::makeTypeDesc<T>();
  return desc;
}

/// Builds the field table of `C` (a component or a Reflected record). Use in C::staticType().
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::string name) {
    info_.name = std::move(name);
    detail::BuildingName<C>::name = &info_.name;
    if constexpr (std::is_base_of_v<Component, C>) {
      info_.isComponent = true;
      if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
        info_.addTo = [](SceneObject& o) -> Component* { return addComponentTo<C>(o); };
      }
      if constexpr (std::is_copy_constructible_v<C> && !std::is_abstract_v<C>) {
        info_.cloneTo = [](const Component& c, SceneObject& o) -> Component* {
          return addComponentCopyTo<C>(o, static_cast<const C&>(c));
        };
      }
      info_.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    } else if constexpr (std::is_default_constructible_v<C>) {
      info_.createRecord = []() -> std::shared_ptr<Reflected> { return std::make_shared<C>(); };
    }
  }
  /// Fields and operations of a base type are found through this type too.
  TypeBuilder& base(const TypeInfo& b) {
    info_.base = &b;
    return *this;
  }
  template <class Owner, class M>
  TypeBuilder& field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>, "member of another class");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &typeDesc<M>();
    f.address = [member](Reflected& r) -> void* { return &(static_cast<C&>(r).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class Owner>
  TypeBuilder& op(std::string name, void (Owner::*fn)()) {
    info_.operations.push_back({std::move(name), [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  TypeInfo build() {
    detail::BuildingName<C>::name = nullptr;
    return std::move(info_);
  }
  ~TypeBuilder() {
    if (detail::BuildingName<C>::name == &info_.name) detail::BuildingName<C>::name = nullptr;
  }

 private:
  TypeInfo info_;
};

}  // namespace platform

/// One field-table entry whose content name is the member's own name, written once:
/// `.SKILLET_FIELD(MealScript, cookingValue)` is `.SKILLET_FIELD(MealScript, cookingValue)`.
/// Names that differ on purpose from their member (a private member behind a public name) keep the
/// explicit `.field("name", &Class::member_)` form.
#define SKILLET_FIELD(ClassName, member) field(#member, &ClassName::member)

/// Declares the field table accessors of a component class; define `staticType()` in the .cpp file.
/// It also tells the engine which frame steps the class has, so a component is walked only by the steps
/// it overrides.
#define SKILLET_COMPONENT(ClassName)                                             \
 public:                                                                         \
  static const ::platform::TypeInfo& staticType();                               \
  const ::platform::TypeInfo& type() const override { return staticType(); }     \
  unsigned frameSteps() const override {                                         \
    return ::platform::frameStepsOf(&ClassName::update, &ClassName::lateUpdate); \
  }

/// Declares the field table accessor of a record or plain reflected struct.
#define SKILLET_RECORD(ClassName) \
 public:                          \
  static const ::platform::TypeInfo& staticType();
