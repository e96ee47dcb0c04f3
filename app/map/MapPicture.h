#pragma once
// A picture drawn on the CPU for the level map: filled and outlined rectangles, thick lines, and text in
// a small built-in 5x7 pixel font (digits, capitals, a few signs; lower case is drawn as capitals),
// scaled by whole pixels. No window, no GPU, no font file: it works in every build.
#include <cstdint>
#include <string_view>

#include "platform/render/Capture.h"

namespace app::map {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// A colour of the engine's 0..1 floats.
Rgba toRgba(float r, float g, float b);

class MapPicture {
 public:
  /// A picture of width x height pixels filled with `background`.
  MapPicture(int width, int height, Rgba background);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  /// Pixels, x from the left and y from the top.
  const platform::PixelImage& image() const { return image_; }

  /// Fills [x0, x1) x [y0, y1), clipped to the picture.
  void fill(int x0, int y0, int x1, int y1, Rgba c);
  /// A rectangle's border `thickness` pixels wide, inside [x0, x1) x [y0, y1).
  void frame(int x0, int y0, int x1, int y1, Rgba c, int thickness = 1);
  /// A line from (x0, y0) to (x1, y1) drawn with a square pen `thickness` pixels wide.
  void line(int x0, int y0, int x1, int y1, Rgba c, int thickness = 1);
  /// Text with its top left at (x, y), each font pixel `scale` pixels; returns the x after the text.
  int text(int x, int y, std::string_view s, Rgba c, int scale = 1);

  /// Width and height in pixels of a text at a scale (one line).
  static int textWidth(std::string_view s, int scale = 1);
  static int textHeight(int scale = 1) { return 7 * scale; }

 private:
  void put(int x, int y, Rgba c);
  platform::PixelImage image_;
};

}  // namespace app::map
