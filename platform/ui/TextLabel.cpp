/*
 * Describes TextLabel and TextAlignment to the reflection system; each description is a
 * function-local static, built on the first call and returned by reference afterwards.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/SceneObject.h"

namespace platform {

// Each name is paired with its enumerator's own value, so reordering the enum does not change what
// a name stands for. A new alignment needs an entry here as well.
const EnumDesc& EnumTraits<TextAlignment>::desc() {
  static const EnumDesc d{"TextAlignment",
                          {{"TopLeft", static_cast<int>(TextAlignment::TopLeft)},
                           {"Top", static_cast<int>(TextAlignment::Top)},
                           {"TopRight", static_cast<int>(TextAlignment::TopRight)},
                           {"Left", static_cast<int>(TextAlignment::Left)},
                           {"Center", static_cast<int>(TextAlignment::Center)},
                           {"Right", static_cast<int>(TextAlignment::Right)},
                           {"BottomLeft", static_cast<int>(TextAlignment::BottomLeft)},
                           {"Bottom", static_cast<int>(TextAlignment::Bottom)},
                           {"BottomRight", static_cast<int>(TextAlignment::BottomRight)}}};
  return d;
}

// The strings and field list here are what reflection knows of the label, so a field added to the
// class stays out of the description until it is listed.
const TypeInfo& TextLabel::staticType() {
  static const TypeInfo info = TypeBuilder<TextLabel>("TextLabel")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(TextLabel, text)
                                   .SKILLET_FIELD(TextLabel, color)
                                   .SKILLET_FIELD(TextLabel, fontSize)
                                   .SKILLET_FIELD(TextLabel, alignment)
                                   .SKILLET_FIELD(TextLabel, outlineWidth)
                                   .SKILLET_FIELD(TextLabel, outlineColor)
                                   .build();
  return info;
}

}  // namespace platform
