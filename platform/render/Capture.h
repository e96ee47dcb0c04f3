#pragma once
// Capture of a camera's view into an off-screen RGBA8 image of a given size (screenshots), and PNG
// encoding. The GLES backend supplies real pixels through setBackend(); without one (headless runs) the
// image is the camera's clear colour at the requested size, so the file paths and sizes still work.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Camera;

/// An RGBA8 picture, rows from the top, 4 bytes a pixel. (Not the UI's Image component.)
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes
  bool empty() const { return width <= 0 || height <= 0; }
  /// The four channels of a pixel (x from the left, y from the top).
  const uint8_t* at(int x, int y) const {
    return pixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

/// The capture hook of an engine.
class Capture : public EngineSystem {
 public:
  SystemOrder order() const override;
  /// Fills `out` (already sized width x height, cleared to the camera's clear colour) with the camera's
  /// view rendered at that size; returns false when it could not render.
  using Backend = std::function<bool(Camera& camera, int width, int height, PixelImage& out)>;

  explicit Capture(Engine& engine) { (void)engine; }
  static Capture& of(Engine& engine) { return engine.system<Capture>(); }

  /// Installs (or with an empty function removes) the renderer that draws captures.
  void setBackend(Backend backend) { backend_ = std::move(backend); }
  bool hasBackend() const { return static_cast<bool>(backend_); }
  /// Tells the capture that this run has nothing to draw with (a headless run without a renderer): until
  /// a backend is installed, captures return an empty image, and the first one says so in one warning
  /// line ending in `reason`, instead of handing out pictures of the clear colour.
  void setNothingToCapture(std::string reason) { nothingReason_ = std::move(reason); }
  /// See captureCamera().
  PixelImage capture(Camera& camera, int width, int height);

  /// Largest width or height accepted, pixels.
  static constexpr int kMaxSide = 8192;

 private:
  Backend backend_;
  std::string nothingReason_;
  bool toldNothing_ = false;
};

/// The camera's view as a width x height RGBA8 image; an empty image (and an error) for a size outside
/// 1..Capture::kMaxSide.
PixelImage captureCamera(Camera& camera, int width, int height);
/// Installs the capture renderer of the running engine.
void setCaptureBackend(Capture::Backend backend);
/// Encodes the image as PNG into `path` (the folder must exist); false and an error naming the path when
/// the image is empty or malformed or the file cannot be written.
bool writePng(const PixelImage& image, const std::string& path);

}  // namespace platform
