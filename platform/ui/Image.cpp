/*
 * Describes Image and FillMethod to the reflection system and limits the fill. The type info
 * points at the private fillAmount_ itself, so a value stored through it bypasses setFillAmount;
 * awake and onValidate therefore run the stored value through the setter again.
 */
#include "platform/ui/Image.h"

#include "platform/core/SceneObject.h"

namespace platform {

const EnumDesc& EnumTraits<FillMethod>::desc() {
  static const EnumDesc d{"FillMethod",
                          {{"None", static_cast<int>(FillMethod::None)},
                           {"Horizontal", static_cast<int>(FillMethod::Horizontal)},
                           {"Vertical", static_cast<int>(FillMethod::Vertical)},
                           {"Radial360", static_cast<int>(FillMethod::Radial360)}}};
  return d;
}

const TypeInfo& Image::staticType() {
  static const TypeInfo info = TypeBuilder<Image>("Image")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Image, picture)
                                   .SKILLET_FIELD(Image, color)
                                   .SKILLET_FIELD(Image, fillMethod)
                                   .field("fillAmount", &Image::fillAmount_)
                                   .SKILLET_FIELD(Image, catchesTouches)
                                   .build();
  return info;
}

// The first test is >= 0 because comparisons with NaN are false, which sends NaN to the 0 branch;
// 1.7 gives 1 and -0.2 gives 0.
void Image::setFillAmount(float amount) {
  // NaN reads as empty.
  fillAmount_ = amount >= 0.f ? (amount <= 1.f ? amount : 1.f) : 0.f;
}

}  // namespace platform
