/*
 * Produces a picture of a camera's view and writes pictures out as PNG. A capture checks the size,
 * fills the image with the clear colour and then lets the installed backend draw over it. The free
 * functions reach the Capture system through the camera's engine or the current one.
 */
#include "platform/render/Capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {
namespace {
// Clamping first keeps out-of-range colours from wrapping in the byte; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

PixelImage Capture::capture(Camera& camera, int width, int height) {
  PixelImage img;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log::error("capture of camera '" + camera.object().path() + "': size " + std::to_string(width) + "x" +
               std::to_string(height) + " is outside 1.." + std::to_string(kMaxSide));
    return img;
  }
  // An installed backend overrides the reason, and toldNothing_ holds the warning to one for the
  // life of this system.
  if (!backend_ && !nothingReason_.empty()) {
    if (!toldNothing_) log::warning("screenshot: nothing to capture: " + nothingReason_);
    toldNothing_ = true;
    return img;
  }
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const Color c = camera.clearColor;
  const uint8_t rgba[4] = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) std::copy(rgba, rgba + 4, img.pixels.begin() + static_cast<std::ptrdiff_t>(i));
  if (backend_) {
    if (!backend_(camera, width, height, img))
      log::error("capture of camera '" + camera.object().path() + "' failed to render; the image holds the clear colour");
  }
  return img;
}

PixelImage captureCamera(Camera& camera, int width, int height) {
  return Capture::of(camera.object().engine()).capture(camera, width, height);
}

void setCaptureBackend(Capture::Backend backend) { Capture::of(Engine::current()).setBackend(std::move(backend)); }

bool writePng(const PixelImage& image, const std::string& path) {
  // The encoder trusts the dimensions it is given, so the buffer must match them exactly: a 2x2
  // image needs 16 bytes.
  if (image.empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    log::error(path + ": cannot write an empty or malformed image as PNG");
    return false;
  }
  int bytes = 0;
  // Rows are tightly packed, hence the stride of width * 4. The returned buffer belongs to this
  // function until STBIW_FREE below, which runs whether or not the write worked.
  unsigned char* png = stbi_write_png_to_mem(image.pixels.data(), image.width * 4, image.width, image.height, 4, &bytes);
  if (!png) {
    log::error(path + ": cannot encode the PNG file");
    return false;
  }
  // Every step checked: a full device takes the open and refuses the bytes.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool written = f && std::fwrite(png, 1, static_cast<std::size_t>(bytes), f) == static_cast<std::size_t>(bytes) &&
                       std::fflush(f) == 0;
  // Closed even after a failed write so the handle is not leaked, and checked because closing can
  // report an error as well.
  const bool closed = f && std::fclose(f) == 0;
  STBIW_FREE(png);
  if (!written || !closed) {
    log::error(path + ": cannot write the PNG file" + (f ? " (the device refused the bytes)" : ""));
    // Removes the partial file, but only if it was opened; when the open itself failed, whatever
    // stands at the path is left alone.
    if (f) std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
