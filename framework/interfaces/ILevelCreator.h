#pragma once

namespace Reusable::Interfaces {

/// Builds a level's content once its manager has chosen it.
class ILevelCreator {
 public:
  virtual ~ILevelCreator() = default;
  virtual void CreateLevel() = 0;
};

}  // namespace Reusable::Interfaces
