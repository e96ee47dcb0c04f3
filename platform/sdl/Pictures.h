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
//   "lock"                     padlock: rounded body with a keyhole under a shackle
//   "star", "heart", "check", "cross", "hand", "arrow", "play", "gear", "fire", "back",
//   "retry", "flag", "crown", "plate", "trophy": a symbol of the font, fitted to the rect
//   any other name             rounded rect with the name's first letter (a meal icon keeps its slot)
//   NAME_gray (or NAME_grey)   NAME's look desaturated and dimmed (an unaffordable button, a locked item)
#include <cstdint>
#include <string_view>

namespace platform::sdl {

enum class PictureShape : uint8_t { Rect, Rounded, Pill, Circle, Ring, Coin, Symbol, Lettered, Lock };

struct PictureLook {
  PictureShape shape = PictureShape::Rect;
  uint32_t symbol = 0;  ///< code point drawn over (Coin, Lettered) or as the picture (Symbol)
  bool gray = false;    ///< drawn desaturated and dimmed (the name ends in "_gray" or "_grey")
};

/// Suffix of the grey variant of any picture ("coin_gray"); "_grey" is read the same.
inline constexpr std::string_view kGraySuffix = "_gray";

/// How a picture name is drawn.
PictureLook lookOfPicture(std::string_view name);

}  // namespace platform::sdl
