#pragma once
// The music of a level scene: the calm loop while the level waits for its first touch, the run's loop
// from the first touch (level started) on, and quiet once the level is won or lost (the win and fail
// jingles play over nothing; the canvas controller starts the results loop after them). A loop already
// playing when the next scene starts the same one carries on.
#include "framework/enumeration/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace Reusable::Misc {

class LevelMusic : public platform::Component {
  SKILLET_COMPONENT(LevelMusic)
 public:
  platform::SoundRef startMusic;  ///< until the first touch
  platform::SoundRef runMusic;    ///< from the first touch to the level's end

  void start() override;
  void onDestroy() override;

 private:
  void LevelStarted();
  void LevelCompleted(Enumeration::LevelType type);
  void LevelFailed();
  bool registered_ = false;
};

}  // namespace Reusable::Misc
