#pragma once
// How code outside the level's scene (the autoplayer, the level map) reaches the level's run controller:
// each GameManager registers itself here when it is created, and a lookup returns the live one. The
// game's own components keep finding it on the object named "GameManager", as the scenes are authored.
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

class GameManager;

class RunControllerRegistry : public platform::EngineSystem {
 public:
  explicit RunControllerRegistry(platform::Engine& engine) { (void)engine; }

  /// The run controller of the running level in `engine`, or nullptr when none is alive (between
  /// scenes, in a scene that is no level).
  static GameManager* current(platform::Engine& engine);

  /// Called by a GameManager when it is created; the first one alive is the current one.
  void add(GameManager& gm);

 private:
  platform::CompRef<GameManager> current_;
};
