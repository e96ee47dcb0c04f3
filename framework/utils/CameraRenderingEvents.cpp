/*
 * Tells hooked listeners about each camera at the Render stage. Removal only blanks a slot, and
 * the blanks are erased after the pass, so indices stay valid while listeners unhook themselves.
 */
#include "framework/utils/CameraRenderingEvents.h"

#include <algorithm>

#include "platform/core/SystemOrder.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace Reusable::Utils {

CameraRenderingEvents::CameraRenderingEvents(platform::Engine& engine) : engine_(engine) {
  listeners_.reserve(4);
}

void CameraRenderingEvents::add(CameraRenderingListener& listener) {
  // A listener removed earlier in the pass no longer counts as hooked, so it can be added again
  // and gets a new slot.
  if (!isHooked(listener)) listeners_.push_back(&listener);
}

void CameraRenderingEvents::remove(CameraRenderingListener& listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
  if (it != listeners_.end()) *it = nullptr;  // compacted after the notification pass
}

bool CameraRenderingEvents::isHooked(const CameraRenderingListener& listener) const {
  return std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end();
}

void CameraRenderingEvents::onStage(platform::FrameStage stage) {
  if (stage != platform::FrameStage::Render) return;
  if (!listeners_.empty()) {
    const std::vector<platform::Camera*>& cameras = platform::RenderWorld::of(engine_).cameras();
    // Indexing with a size read at each step tolerates a listener being added mid-pass, where
    // growth would invalidate iterators.
    for (std::size_t c = 0; c < cameras.size(); ++c)
      for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (CameraRenderingListener* l = listeners_[i]) l->OnEndCameraRendering(*cameras[c]);
  }
  std::erase(listeners_, nullptr);
}

platform::SystemOrder CameraRenderingEvents::order() const {
  return platform::SystemOrder::FrameworkCameraEvents;
}

}  // namespace Reusable::Utils
