#pragma once
// A picture on a screen-space object, tinted by a colour (alpha included), optionally drawn only in part
// (a progress fill). An image catches touches unless catchesTouches is off: touches on it go no further
// down, to lower elements or canvases.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace platform {

/// How fillAmount shows part of the picture: not at all (whole picture), from the left, from the bottom,
/// or clockwise around the centre from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumTraits<FillMethod> {
  static const EnumDesc& desc();
};

class Image : public Component {
  SKILLET_COMPONENT(Image)

 public:
  /// Picture by name; none draws a plain rect of the colour.
  PictureRef picture;
  Color color = Color::white();
  FillMethod fillMethod = FillMethod::None;
  /// Whether the image takes touches (and hides what lies under it from them).
  bool catchesTouches = true;

  /// Part of the picture shown, 0..1 (with a fill method).
  float fillAmount() const { return fillAmount_; }
  /// Sets the fill, limited to 0..1.
  void setFillAmount(float amount);
  /// Sets the colour's alpha, keeping red, green and blue.
  void setAlpha(float alpha) { color.a = alpha; }

  void awake() override { setFillAmount(fillAmount_); }
  void onValidate() override { setFillAmount(fillAmount_); }

 private:
  float fillAmount_ = 1.f;
};

}  // namespace platform
