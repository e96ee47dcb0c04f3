#pragma once
// A deposit area along the track: the plate that receives the meal, the marker on the conveyor band where
// the plate goes, the band piece whose texture scrolls during the hand-over, and one pose marker per meal
// kind. Once the plate is on the band it rides forward until its 4-unit forward ray meets something on
// "BandLayer", then parks 5 units short of that object's origin.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/Physics.h"

class DepositAreaScript : public platform::Component {
  SKILLET_COMPONENT(DepositAreaScript)
 public:
  platform::ObjectRef plate;                  ///< receives the meal (as its child 0); must have no children
  platform::ObjectRef plateRefInDepositBand;  ///< marker: local position of the plate on the band
  platform::ObjectRef depositBandConnection;  ///< band piece with a MeshRenderer; scrolls while handing over
  std::vector<platform::ObjectRef> mealRefList;  ///< pose marker per MealType number
  bool canPlateGo = false;                    ///< while true the plate rides the band every frame
  platform::RaycastHit hit;                   ///< last hit of the plate's forward ray (run state, not edited)

  void start() override;
  void update() override;

  /// World units of the plate's forward ray.
  static constexpr float kBandRayLength = 4.f;
  /// A parked plate stands this many world units short of the origin of the object that halted it.
  static constexpr float kParkingGap = 5.f;

 private:
  uint32_t bandMask_ = 0;  ///< ray mask of "BandLayer", looked up once
};
