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
  if (!renderer_) renderer_ = object().getComponent<platform::MeshRenderer>();
  platform::MeshRenderer* renderer = renderer_.get();
  if (!renderer) return;
  platform::Material& own = renderer->material();
  own.mainTextureOffset += platform::Vec2(0.f, -kScrollSpeed) * object().engine().time().deltaTime;
}
