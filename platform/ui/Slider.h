#pragma once
// A slider: a value from 0 to 1, shown by a fill rect whose right anchor follows the value (the fill
// stretches from its parent's left edge). Values outside 0..1 are limited to it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace platform {

class Slider : public Component {
  SKILLET_COMPONENT(Slider)

 public:
  /// The fill rect (optional): a screen-space object whose anchors are set to (0, y)..(value, y').
  ObjectRef fillRect;

  float value() const { return value_; }
  /// Sets the value, limited to 0..1, and moves the fill.
  void setValue(float v);

  void awake() override { setValue(value_); }
  void onValidate() override { setValue(value_); }

 private:
  float value_ = 0.f;
};

}  // namespace platform
