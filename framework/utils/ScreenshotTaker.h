#pragma once
// Developer tool: one press of ssKey captures the main camera's view at every size of Resolutions and
// writes DATA/Screenshots/WxH/N.png, N being the series number (stored under "ssCount", so series
// numbers go on across runs). One series at a time; the sizes are captured 0.02 s apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/utils/CameraRenderingEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"

namespace Reusable::Utils {

class ScreenshotTaker : public platform::Component, public CameraRenderingListener {
  SKILLET_COMPONENT(ScreenshotTaker)
 public:
  /// Stored key of the next series number (0 or absent: not yet stored).
  static constexpr std::string_view kSsCountKey = "ssCount";
  /// Seconds between the captures of one series.
  static constexpr float kCaptureInterval = 0.02f;

  platform::CompRef<platform::Camera> myCamera;  ///< the main camera, taken before the first frame
  bool takeScreenshotOnNextFrame = false;        ///< a capture waits for the end of the next rendering
  bool coroutineControl = false;                 ///< a series is running
  int32_t ssCount = 1;                           ///< number of the current series, also the file name
  std::string ssKey = "Escape";                  ///< the key that starts a series
  std::vector<platform::Vec2> Resolutions;       ///< sizes in pixels (width, height), truncated to whole pixels

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  /// Asks for a capture of width x height pixels at the end of the next camera rendering.
  void TakeScreenShot(int width, int height);
  void OnEndCameraRendering(platform::Camera& camera) override;

 private:
  platform::Routine TakeScreenshots();
  void CreateFolders() const;
  /// The whole-pixel size of a Resolutions entry; false (and a warning) for a size that cannot be captured.
  bool pixelSize(const platform::Vec2& resolution, int& width, int& height) const;

  int requestedWidth_ = 0;
  int requestedHeight_ = 0;
};

}  // namespace Reusable::Utils
