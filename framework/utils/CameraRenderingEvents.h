#pragma once
// The end-of-camera-rendering notification: once a frame has been drawn, every hooked listener hears of
// each enabled camera in turn (listeners handle it the same way whichever camera it was). Captures of
// a camera's view are taken here, after everything of the frame has moved.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {
class Camera;
}

namespace Reusable::Utils {

/// Something that wants to hear when a camera has finished rendering.
class CameraRenderingListener {
 public:
  virtual ~CameraRenderingListener() = default;
  virtual void OnEndCameraRendering(platform::Camera& camera) = 0;
};

class CameraRenderingEvents : public platform::EngineSystem {
 public:
  platform::SystemOrder order() const override;
  explicit CameraRenderingEvents(platform::Engine& engine);
  static CameraRenderingEvents& of(platform::Engine& engine) {
    return engine.system<CameraRenderingEvents>();
  }

  /// Hooks a listener (a second hook of the same listener is ignored).
  void add(CameraRenderingListener& listener);
  /// Unhooks it; harmless when it is not hooked. Safe from inside a notification.
  void remove(CameraRenderingListener& listener);
  bool isHooked(const CameraRenderingListener& listener) const;

  void onStage(platform::FrameStage stage) override;

 private:
  platform::Engine& engine_;
  std::vector<CameraRenderingListener*> listeners_;
};

}  // namespace Reusable::Utils
