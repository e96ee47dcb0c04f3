#pragma once

namespace Reusable::Interfaces {

/// The level's completed / over flags, marked by the game-flow hub before it raises the completion or the
/// failure. The scene's level manager provides them; the hub knows only this interface.
class ILevelOutcomeFlags {
 public:
  virtual ~ILevelOutcomeFlags() = default;
  virtual void MarkLevelCompleted() = 0;
  virtual void MarkGameOver() = 0;
};

}  // namespace Reusable::Interfaces
