#pragma once
// A camera: orthographic or perspective lens, a depth that orders cameras (the highest enabled one is the
// main camera, unless some camera is tagged "MainCamera"), a clear colour, and the conversions between
// screen pixels, viewport coordinates and world space.
//
// Pixels: origin at the bottom left, the size of the screen (RenderWorld::screenWidth/Height) unless the
// camera was given its own viewport size (captures into off-screen images do). Viewport: 0..1 over the
// camera's view, origin at the bottom left; z is the distance in front of the camera in world units.
// The camera looks along its object's forward (+Z) in a left-handed frame; its scale is ignored.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Camera : public Component {
  SKILLET_COMPONENT(Camera)

 public:
  bool orthographic = false;
  /// Half the view height in world units (orthographic).
  float orthographicSize = 5.f;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  /// Order among cameras: higher draws later and wins the main-camera choice.
  int depth = 0;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.f};
  /// Layers drawn, one bit per layer index; -1 = every layer.
  int cullingMask = -1;

  /// The main camera: among enabled cameras tagged "MainCamera" the one with the highest depth, or when
  /// none is tagged, the enabled camera with the highest depth (the first enabled wins a tie); nullptr
  /// when no camera is enabled.
  static Camera* main();

  /// Gives this camera its own viewport size in pixels (0, 0 = follow the screen size).
  void setViewportPixels(int width, int height);
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the view.
  float aspect() const;

  /// World point under a screen pixel, `screen.z` world units in front of the camera.
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  /// World point under a viewport point (0..1), `viewport.z` world units in front of the camera.
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  /// Viewport point (0..1 inside the view) of a world point; z = its distance in front of the camera.
  Vec3 worldToViewportPoint(const Vec3& world) const;
  /// Screen pixel of a world point; z as for worldToViewportPoint.
  Vec3 worldToScreenPoint(const Vec3& world) const;

  /// World to camera (left-handed, the camera looking along +Z).
  Mat4 view() const;
  /// Camera to clip space for a view of this aspect; depth 0..1 (near..far).
  Mat4 projection(float aspectRatio) const;
  Mat4 projection() const { return projection(aspect()); }

  void onEnable() override;
  void onDisable() override;

 private:
  /// Camera-space point (x right, y up, z forward) of a viewport point at depth z.
  Vec3 viewportToCamera(const Vec3& viewport) const;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
};

}  // namespace platform
