/*
 * Describes a vector of BoolCell to the reflection code as a list of bools, through type-erased
 * size, resize and element functions, and builds the type table of BooleanList.
 */
#include "framework/records/BooleanList.h"

namespace platform {

template <>
const TypeDesc& typeDesc<std::vector<Reusable::DataRecords::BoolCell>>() {
  using Cells = std::vector<Reusable::DataRecords::BoolCell>;
  static const TypeDesc desc = [] {
    TypeDesc d;
    d.kind = FieldKind::List;
    d.element = &typeDesc<bool>();
    d.name = "list<bool>";
    d.listSize = [](const void* p) { return static_cast<const Cells*>(p)->size(); };
    d.listResize = [](void* p, std::size_t n) { static_cast<Cells*>(p)->resize(n); };
    // Points at the bool inside the cell, to match the element type above; a later resize can move
    // the cells and invalidate the pointer.
    d.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<Cells*>(p))[i].value; };
    return d;
  }();
  return desc;
}

}  // namespace platform

namespace Reusable::DataRecords {

const platform::TypeInfo& BooleanList::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<BooleanList>("BooleanList").SKILLET_FIELD(BooleanList, items).build();
  return info;
}

}  // namespace Reusable::DataRecords
