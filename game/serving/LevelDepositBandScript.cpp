#include "game/serving/LevelDepositBandScript.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

const platform::TypeInfo& LevelDepositBandScript::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<LevelDepositBandScript>("LevelDepositBandScript")
          .base(platform::Component::staticType())
          .build();
  return info;
}

void LevelDepositBandScript::update() {
  // Components stay with their object until it goes, so the renderer found on this very object stays
  // valid (a copy of the band finds its own).
  if (rendererOwner_ != &object()) {
    renderer_ = object().getComponent<platform::MeshRenderer>();
    rendererOwner_ = &object();
  }
  platform::MeshRenderer* renderer = renderer_;
  if (!renderer) return;
  platform::Material& own = renderer->material();
  own.mainTextureOffset += platform::Vec2(0.f, -kScrollSpeed) * object().engine().time().deltaTime;
}
