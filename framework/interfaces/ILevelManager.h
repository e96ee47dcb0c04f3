#pragma once

namespace Reusable::Interfaces {

/// Chooses the level content for the level about to be played.
class ILevelManager {
 public:
  virtual ~ILevelManager() = default;
  virtual void SetupLevelIndex() = 0;
};

}  // namespace Reusable::Interfaces
