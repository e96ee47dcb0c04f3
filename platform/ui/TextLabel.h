#pragma once
// A line (or lines) of text on a screen-space object, drawn inside the object's rect.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace platform {

/// Where the text sits in its rect.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

template <>
struct EnumTraits<TextAlignment> {
  static const EnumDesc& desc();
};

class TextLabel : public Component {
  SKILLET_COMPONENT(TextLabel)

 public:
  std::string text;
  /// Colour of the glyphs, alpha included.
  Color color = Color::white();
  /// Glyph height in canvas units.
  float fontSize = 36.f;
  TextAlignment alignment = TextAlignment::Center;
  /// Width in canvas units of an outline around the glyphs (0: none); it keeps a text readable over a
  /// busy or light background. Its alpha is multiplied by the text's, so it fades with the text.
  float outlineWidth = 0.f;
  Color outlineColor = Color(0.f, 0.f, 0.f, 1.f);

  /// Replaces the text, reusing the string's storage.
  void setText(std::string_view t) { text.assign(t.data(), t.size()); }
  /// Sets the colour's alpha, keeping red, green and blue.
  void setAlpha(float alpha) { color.a = alpha; }
};

}  // namespace platform
