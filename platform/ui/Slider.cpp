/*
 * Describes Slider to the reflection system and shows its value by moving the anchors of the fill
 * rect.
 */
#include "platform/ui/Slider.h"

#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& Slider::staticType() {
  static const TypeInfo info = TypeBuilder<Slider>("Slider")
                                   .base(Component::staticType())
                                   .field("value", &Slider::value_)
                                   .SKILLET_FIELD(Slider, fillRect)
                                   .build();
  return info;
}

void Slider::setValue(float v) {
  // NaN reads as empty.
  value_ = v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f;
  // The fill's vertical anchors are kept. A value of 0.25 makes it span the left quarter of its
  // parent, plus its own size.
  if (SceneObject* fill = fillRect.get()) {
    const Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    fill->setAnchors({0.f, lo.y}, {value_, hi.y});
  }
}

}  // namespace platform
