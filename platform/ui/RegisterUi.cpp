/*
 * Hands the global type registry the description of each UI component, taken from its
 * staticType(); a new component needs its own line here to be registered along with them.
 */
#include "platform/ui/RegisterUi.h"

#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchSurface.h"

namespace platform {

void registerUiComponents() {
  TypeRegistry& r = TypeRegistry::global();
  r.add(Canvas::staticType());
  r.add(TextLabel::staticType());
  r.add(Image::staticType());
  r.add(Button::staticType());
  r.add(Slider::staticType());
  r.add(TouchSurface::staticType());
}

}  // namespace platform
