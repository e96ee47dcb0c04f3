#pragma once
// A list of flags authored as a record (which level scenes take part in the rotation).
//
// The flags are kept as BoolCell rather than std::vector<bool>, whose packed bits have no address a
// field table could write a bool through; the field table still describes `items` as a list of bools.
#include <vector>

#include "platform/core/Reflect.h"

namespace Reusable::DataRecords {

/// One bool with an address of its own; converts to and from bool.
struct BoolCell {
  bool value = false;
  BoolCell() = default;
  BoolCell(bool v) : value(v) {}  // NOLINT: implicit, so a list reads like a list of bools
  operator bool() const { return value; }  // NOLINT
};

struct BooleanList : platform::Reflected {
  SKILLET_RECORD(BooleanList)
  std::vector<BoolCell> items;
};

}  // namespace Reusable::DataRecords

namespace platform {
/// `items` of a BooleanList reads and writes as list<bool>.
template <>
const TypeDesc& typeDesc<std::vector<Reusable::DataRecords::BoolCell>>();
}  // namespace platform
