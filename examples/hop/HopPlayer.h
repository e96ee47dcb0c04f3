#pragma once
// Hop, a small tap game on the level-flow framework: every tap hops the player one step up; reaching
// the top within the time limit wins the level, running out of time loses it. The framework does the
// rest: the touch input announces the level's start, the canvases show the start, win and fail panels,
// the save system advances the level, the analytics hook reports start, completion and failure.
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace platform {
class TextLabel;
}

namespace hop {

class HopPlayer : public platform::Component {
  SKILLET_COMPONENT(HopPlayer)
 public:
  /// Stored key: the fewest milliseconds a won level has taken, 0 before the first win.
  static constexpr std::string_view kBestTimeKey = "hopBestMs";

  float stepHeight = 1.f;                            ///< world units one hop rises
  float hopTime = 0.15f;                             ///< seconds a hop takes; a tap during it is ignored
  int32_t stepsToWin = 5;                            ///< hops from the ground to the top
  float timeLimit = 10.f;                            ///< seconds from the first tap to reach the top
  platform::CompRef<platform::TextLabel> stepsText;  ///< "3 / 5"
  int32_t steps = 0;                                 ///< hops made in this level

  void start() override;
  void update() override;
  void onDestroy() override;

  /// The touch surface's press: one hop (refused before the level has started, while a hop is in the air,
  /// and once the level is over).
  void Hop();

 private:
  void LevelStarted();
  void ShowSteps();
  void Finish(bool won);

  bool started_ = false;
  bool over_ = false;
  float elapsed_ = 0.f;
};

/// Adds Hop's component to platform::TypeRegistry::global() (with the framework's: call both).
void registerHopTypes();

}  // namespace hop
