#include "framework/utils/ScreenshotTaker.h"

#include <cmath>
#include <filesystem>

#include "framework/save/FrameworkPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Capture.h"
#include "platform/services/Services.h"

namespace Reusable::Utils {

namespace {
// Folder and file names are made of the whole-pixel sizes and the series number only.
std::string sizeFolder(int width, int height) {
  return "Screenshots/" + std::to_string(width) + "x" + std::to_string(height);
}
}  // namespace

const platform::TypeInfo& ScreenshotTaker::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<ScreenshotTaker>("ScreenshotTaker")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(ScreenshotTaker, myCamera)
                                             .SKILLET_FIELD(ScreenshotTaker, takeScreenshotOnNextFrame)
                                             .SKILLET_FIELD(ScreenshotTaker, coroutineControl)
                                             .SKILLET_FIELD(ScreenshotTaker, ssCount)
                                             .SKILLET_FIELD(ScreenshotTaker, ssKey)
                                             .SKILLET_FIELD(ScreenshotTaker, Resolutions)
                                             .build();
  return info;
}

void ScreenshotTaker::start() {
  myCamera = platform::Camera::main();
  platform::PrefsStore& prefs = Save::frameworkPrefs();
  const int32_t stored = Save::readStoredInRange(prefs, kSsCountKey, 0, 0, Save::kMaxLevelNumber);
  if (stored == 0)
    prefs.setInt(kSsCountKey, ssCount);
  else
    ssCount = stored;
  pending_.reserve(Resolutions.size());
}

void ScreenshotTaker::onEnable() {
  CameraRenderingEvents::of(object().engine()).add(*this);
}

void ScreenshotTaker::onDisable() {
  CameraRenderingEvents::of(object().engine()).remove(*this);
}

void ScreenshotTaker::update() {
  if (!platform::Input::get().keyDown(ssKey)) return;
  // Folders come first so that they exist when the first file is written. This runs on each press,
  // even during a series; only the routine is held back by coroutineControl.
  CreateFolders();
  if (!coroutineControl) platform::startRoutine(*this, TakeScreenshots());
}

bool ScreenshotTaker::pixelSize(const platform::Vec2& resolution, int& width, int& height) const {
  // Checked before truncating: a NaN or huge float has no int value.
  const float limit = static_cast<float>(platform::Capture::kMaxSide) + 1.f;
  if (!(resolution.x >= 1.f && resolution.x < limit && resolution.y >= 1.f && resolution.y < limit)) {
    platform::log::warning("ScreenshotTaker on '" + object().path() + "': Resolutions holds a size of " +
                           std::to_string(resolution.x) + " x " + std::to_string(resolution.y) +
                           " pixels, outside 1.." + std::to_string(platform::Capture::kMaxSide) +
                           "; it is skipped");
    return false;
  }
  width = static_cast<int>(resolution.x);  // towards zero
  height = static_cast<int>(resolution.y);
  return true;
}

void ScreenshotTaker::CreateFolders() const {
  const platform::DataFolder& data = platform::Services::of(object().engine()).dataFolder();
  if (!data.ensureDirectory("Screenshots")) return;
  for (const platform::Vec2& r : Resolutions) {
    int w = 0, h = 0;
    if (pixelSize(r, w, h)) data.ensureDirectory(sizeFolder(w, h));
  }
}

platform::Routine ScreenshotTaker::TakeScreenshots() {
  coroutineControl = true;
  series_ = ssCount;
  seriesRequested_ = false;
  for (std::size_t i = 0; i < Resolutions.size(); ++i) {
    int w = 0, h = 0;
    if (pixelSize(Resolutions[i], w, h)) TakeScreenShot(w, h);
    co_await platform::wait(kCaptureInterval);
  }
  seriesRequested_ = true;
  // Counted here only when nothing is left to write (no size could be captured); otherwise the
  // rendering that writes the last picture counts it.
  if (pending_.empty()) CountSeries(series_);
}

void ScreenshotTaker::CountSeries(int32_t series) {
  ssCount = series < Save::kMaxLevelNumber ? series + 1 : series;
  platform::PrefsStore& prefs = Save::frameworkPrefs();
  prefs.setInt(kSsCountKey, ssCount);
  prefs.flush();  // a failure is logged by the store; the pictures are written either way
  seriesRequested_ = false;
  coroutineControl = false;
}

void ScreenshotTaker::TakeScreenShot(int width, int height) {
  pending_.push_back(PendingCapture{width, height, coroutineControl ? series_ : ssCount});
  takeScreenshotOnNextFrame = true;
}

void ScreenshotTaker::OnEndCameraRendering(platform::Camera&) {
  if (!takeScreenshotOnNextFrame) return;
  takeScreenshotOnNextFrame = false;
  platform::Camera* camera = myCamera.get();
  if (!camera) {
    platform::log::warning("ScreenshotTaker on '" + object().path() +
                           "': there was no main camera when the level started; screenshot skipped");
  }
  const platform::DataFolder& data = platform::Services::of(object().engine()).dataFolder();
  // Every request waiting is handled now, in the order asked for; a picture that cannot be taken or
  // written (each failure says why) still counts as handled, so the series ends.
  for (const PendingCapture& request : pending_) {
    if (!camera) break;
    const platform::PixelImage image = platform::captureCamera(*camera, request.width, request.height);
    if (image.empty()) continue;  // the capture said why
    const std::filesystem::path path =
        data.resolve(sizeFolder(image.width, image.height) + "/" + std::to_string(request.series) + ".png");
    if (path.empty()) continue;  // no data folder: resolve said so
    if (!platform::writePng(image, path.string())) continue;
    platform::log::info("Saved Screenshot");
  }
  pending_.clear();
  if (coroutineControl && seriesRequested_) CountSeries(series_);
}

}  // namespace Reusable::Utils
