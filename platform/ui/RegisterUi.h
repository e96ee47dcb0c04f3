#pragma once

namespace platform {

/// Adds Canvas, TextLabel, Image, Button, Slider and TouchSurface to TypeRegistry::global() (twice is
/// harmless).
void registerUiComponents();

}  // namespace platform
