#pragma once
// Developer tool: one press of ssKey captures the main camera's view at every size of Resolutions and
// writes DATA/Screenshots/WxH/N.png, N being the series number (stored under "ssCount", so series
// numbers go on across runs). One series at a time; the sizes are asked for 0.02 s apart.
//
// At any frame rate every size of a series is written under the series' number: each request keeps its
// size and number until the end of the next camera rendering, which writes every request waiting (at a
// low frame rate several 0.02 s steps fall in one frame). A series counts (the next number is stored and
// committed) only once its last picture has been handled; one cut short by a scene change or a kill is
// not counted, so no picture of a counted series is ever written over.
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
  std::vector<platform::Vec2> Resolutions;  ///< sizes in pixels (width, height), truncated to whole pixels

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  /// Asks for a capture of width x height pixels at the end of the next camera rendering.
  void TakeScreenShot(int width, int height);
  void OnEndCameraRendering(platform::Camera& camera) override;

 private:
  /// A capture asked for and not yet taken: its whole-pixel size and the series it belongs to.
  struct PendingCapture {
    int width = 0;
    int height = 0;
    int32_t series = 0;
  };

  platform::Routine TakeScreenshots();
  /// Counts the series that just ended: stores the next number and commits it, so a kill now never
  /// lets the next series reuse this one's number.
  void CountSeries(int32_t series);
  void CreateFolders() const;
  /// The whole-pixel size of a Resolutions entry; false (and a warning) for a size that cannot be captured.
  bool pixelSize(const platform::Vec2& resolution, int& width, int& height) const;

  std::vector<PendingCapture> pending_;  ///< in the order asked for
  int32_t series_ = 0;                   ///< number of the running series
  bool seriesRequested_ = false;         ///< every size of the running series has been asked for
};

}  // namespace Reusable::Utils
