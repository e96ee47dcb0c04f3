#pragma once
// UI pictures without art files: each picture name is drawn procedurally (shapes with smooth edges,
// sized to the image's rect) or as a symbol of the packaged DejaVu fonts. The table is the content
// authors' list of picture names (docs/rendering.md).
//
//   no picture / "rect"        the plain rect
//   "rounded", "button", "panel", "roundedRect"   rect with corners of 18% of the shorter side
//   "pill"                     fully rounded ends
//   "circle", "dot"            disc
//   "ring"                     circle outline
//   "coin", "money", "cash"    gold coin with a dollar sign (the colour tints the coin)
//   "star", "heart", "check", "cross", "hand", "arrow", "play", "lock", "gear", "fire", "back",
//   "retry", "flag", "crown", "plate", "trophy": a symbol of the font, fitted to the rect
//   any other name             rounded rect with the name's first letter (a meal icon keeps its slot)
#include <cstdint>
#include <string_view>

namespace platform::sdl {

enum class PictureShape : uint8_t { Rect, Rounded, Pill, Circle, Ring, Coin, Symbol, Lettered };

struct PictureLook {
  PictureShape shape = PictureShape::Rect;
  uint32_t symbol = 0;  ///< code point drawn over (Coin, Lettered) or as the picture (Symbol)
};

/// How a picture name is drawn.
PictureLook lookOfPicture(std::string_view name);

}  // namespace platform::sdl
