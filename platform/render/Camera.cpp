/*
 * Converts points between world space, the 0..1 viewport and pixels, and builds the view and
 * projection matrices of a camera. Pixels are divided by the pixel size, spread over the view in
 * camera space, then turned and moved by the object's pose; the way back undoes these steps.
 * Enabling a camera enters it in the engine's RenderWorld, whose list is what the main camera is
 * chosen from, and disabling takes it out.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"

namespace platform {

const TypeInfo& Camera::staticType() {
  static const TypeInfo info = TypeBuilder<Camera>("Camera")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Camera, orthographic)
                                   .SKILLET_FIELD(Camera, orthographicSize)
                                   .SKILLET_FIELD(Camera, fieldOfView)
                                   .SKILLET_FIELD(Camera, nearClip)
                                   .SKILLET_FIELD(Camera, farClip)
                                   .SKILLET_FIELD(Camera, depth)
                                   .SKILLET_FIELD(Camera, clearColor)
                                   .SKILLET_FIELD(Camera, cullingMask)
                                   .build();
  return info;
}

// One pass keeps two winners, the best tagged camera and the best of all, so a tagged camera at
// depth 0 beats an untagged one at depth 5. The strict comparison leaves the earlier list entry in
// place on equal depth.
Camera* Camera::main() {
  Engine* engine = Engine::currentOrNull();
  if (!engine) return nullptr;
  const RenderWorld* world = engine->findSystem<RenderWorld>();
  if (!world) return nullptr;
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  for (Camera* c : world->cameras()) {
    if (c->object().compareTag("MainCamera") && (!tagged || c->depth > tagged->depth)) tagged = c;
    if (!any || c->depth > any->depth) any = c;
  }
  return tagged ? tagged : any;
}

void Camera::onEnable() { RenderWorld::of(object().engine()).add(this); }
void Camera::onDisable() { RenderWorld::of(object().engine()).remove(this); }

void Camera::setViewportPixels(int width, int height) {
  viewportWidth_ = width > 0 ? width : 0;
  viewportHeight_ = height > 0 ? height : 0;
}

// Each side falls back on its own: after setViewportPixels(512, 0) the width is 512 while the
// height still follows the screen.
int Camera::pixelWidth() const {
  if (viewportWidth_ > 0) return viewportWidth_;
  const RenderWorld* w = object().engine().findSystem<RenderWorld>();
  return w ? w->screenWidth() : 1080;
}

int Camera::pixelHeight() const {
  if (viewportHeight_ > 0) return viewportHeight_;
  const RenderWorld* w = object().engine().findSystem<RenderWorld>();
  return w ? w->screenHeight() : 1920;
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Maps 0..1 to -1..1 and scales by the half size of the view. A perspective view grows with
// distance: at 60 degrees and z = 10 halfH is tan(30) * 10, about 5.77, so viewport y = 1 gives y
// = 5.77 and y = 0.5 gives 0. An orthographic view keeps its half height at any z.
Vec3 Camera::viewportToCamera(const Vec3& viewport) const {
  const float ndcX = viewport.x * 2.f - 1.f;
  const float ndcY = viewport.y * 2.f - 1.f;
  float halfH;
  if (orthographic) {
    halfH = orthographicSize;
  } else {
    halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * viewport.z;
  }
  const float halfW = halfH * aspect();
  return {ndcX * halfW, ndcY * halfH, viewport.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
  const SceneObject& o = object();
  return o.position() + o.rotation() * viewportToCamera(viewport);
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  return viewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()),
                               screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const SceneObject& o = object();
  // Behind a perspective camera local.z is negative, which makes both half sizes negative and
  // mirrors x and y. Callers must check the sign of the returned z before using the other two.
  const Vec3 local = glm::inverse(o.rotation()) * (world - o.position());
  float halfH = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f) * local.z;
  float halfW = halfH * aspect();
  // A point in the camera's own plane has no perspective position; it maps to the centre.
  if (halfH == 0.f || halfW == 0.f) return {0.5f, 0.5f, local.z};
  return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Vec3 v = worldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Mat4 Camera::view() const {
  const SceneObject& o = object();
  const Mat4 camToWorld = glm::translate(Mat4(1.f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::projection(float aspectRatio) const {
  if (orthographic) {
    const float halfH = orthographicSize;
    // The height is the fixed side and the width follows the aspect: size 5 at aspect 0.5 shows
    // 2.5 units to each side.
    const float halfW = halfH * aspectRatio;
    return glm::ortho(-halfW, halfW, -halfH, halfH, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspectRatio, nearClip, farClip);
}

}  // namespace platform
