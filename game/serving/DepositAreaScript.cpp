/*
 * Moves a plate along the conveyor band and parks it when something blocks the way. start() looks
 * up the ray mask that update() needs; update() does nothing until the plating code sets
 * canPlateGo, and clears that flag itself when the plate parks.
 */
#include "game/serving/DepositAreaScript.h"

#include "game/run/GameConfigBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

const platform::TypeInfo& DepositAreaScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DepositAreaScript>("DepositAreaScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(DepositAreaScript, plate)
                                             .SKILLET_FIELD(DepositAreaScript, plateRefInDepositBand)
                                             .SKILLET_FIELD(DepositAreaScript, depositBandConnection)
                                             .SKILLET_FIELD(DepositAreaScript, mealRefList)
                                             .SKILLET_FIELD(DepositAreaScript, canPlateGo)
                                             .build();
  return info;
}

void DepositAreaScript::start() {
  bandMask_ = platform::Physics::get().layerMask("BandLayer");
}

void DepositAreaScript::update() {
  if (!canPlateGo || !plate) return;
  platform::SceneObject& p = *plate;
  const platform::Vec3 from = p.position();
  // Cast before the move, so the frame that finds an obstacle parks the plate and does not advance
  // it.
  if (platform::Physics::get().raycast(from, platform::Vec3(0.f, 0.f, 1.f), kBandRayLength, bandMask_, hit) &&
      hit.object) {
    // Parked by the origin of what halted it, not by the hit point: a plate that finds the stopper's origin
    // less than 5 units ahead steps back.
    canPlateGo = false;
    // A plate at z 10 whose ray hits an object with its origin at 13 is put at 8.
    p.setPosition(platform::Vec3(from.x, from.y, hit.object->position().z - kParkingGap));
    return;
  }
  const auto* cfg = GameConfigBehaviour::currentConfig();
  // Without a config the speed is 0: the plate stands still but keeps casting its ray.
  const float speed = cfg ? cfg->plateInBandSpeed : 0.f;
  p.translate(platform::Vec3(0.f, 0.f, speed * object().engine().time().deltaTime));
}
