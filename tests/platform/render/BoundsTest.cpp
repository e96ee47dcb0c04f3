// Boxes carried into world space and tested against a camera's view volume: what culling relies on.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

// The result is again an axis-aligned box, so a turned box yields the larger box around it.
TEST(Bounds, TransformedBoxHoldsTheTurnedScaledAndMovedBox) {
  const Bounds unit{Vec3(-0.5f), Vec3(0.5f)};
  struct Case {
    const char* what;
    Mat4 m;
    Vec3 min, max;
  };
  const Mat4 id(1.f);
  const float d = std::sqrt(2.f) * 0.5f;  // half the diagonal of a unit square
  // The mirrored case sends x = 0.5 to -1 and x = -0.5 to 1, so min and max have to be sorted
  // again. The 45 degree turn pushes the corners out to 0.7071 in x and z but leaves y alone. A
  // zero scale shrinks the box to the point it was moved to.
  const Case cases[] = {
      {"moved", glm::translate(id, Vec3(3, -1, 2)), Vec3(2.5f, -1.5f, 1.5f), Vec3(3.5f, -0.5f, 2.5f)},
      {"scaled unevenly", glm::scale(id, Vec3(2, 4, 0.5f)), Vec3(-1, -2, -0.25f), Vec3(1, 2, 0.25f)},
      {"mirrored", glm::scale(id, Vec3(-2, 1, 1)), Vec3(-1, -0.5f, -0.5f), Vec3(1, 0.5f, 0.5f)},
      {"turned 45 degrees about Y", glm::rotate(id, glm::radians(45.f), Vec3(0, 1, 0)), Vec3(-d, -0.5f, -d),
       Vec3(d, 0.5f, d)},
      {"scaled to nothing", glm::scale(glm::translate(id, Vec3(1, 2, 3)), Vec3(0.f)), Vec3(1, 2, 3), Vec3(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bounds b = unit.transformed(c.m);
    expectNear(b.min, c.min);
    expectNear(b.max, c.max);
  }
  // An off-centre box keeps its offset through a turn: a box from x 1..2 turned 90 degrees about Y lies at z -2..-1.
  const Bounds side{Vec3(1, 0, 0), Vec3(2, 1, 1)};
  // This turn sends x to -z and z to x, so z 0..1 becomes x 0..1 while y is untouched.
  const Bounds turned = side.transformed(glm::rotate(id, glm::radians(90.f), Vec3(0, 1, 0)));
  expectNear(turned.min, Vec3(0, 0, -2));
  expectNear(turned.max, Vec3(1, 1, -1));
}

TEST(Bounds, FrustumKeepsWhatTheCameraCanSeeAndDropsTheRest) {
  Engine engine;
  SceneObject& o = engine.createObject("Camera");
  o.setLocalPosition({0, 1, -10});  // looking down +Z at the origin
  Camera& cam = o.addComponent<Camera>();
  cam.fieldOfView = 60.f;
  cam.nearClip = 0.3f;
  cam.farClip = 100.f;
  // The constructor takes columns, so this computes z' = 2z - w and leaves w alone: with w = 1,
  // depth 0 becomes -1 and depth 1 stays 1. The frustum is built from a matrix with that depth
  // range, while the camera's projection gives 0..1.
  const Mat4 toGl(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 2, 0), Vec4(0, 0, -1, 1));  // depth 0..1 -> -1..1
  // Read from the right: world to view, view to clip, then the depth change.
  const Frustum f = Frustum::of(toGl * cam.projection(1080.f / 1920.f) * cam.view());
  const auto box = [](Vec3 c, float half) { return Bounds{c - Vec3(half), c + Vec3(half)}; };
  struct Case {
    const char* what;
    Bounds b;
    bool seen;
  };
  // Ten units ahead the view is 10 * tan(30°) = 5.77 high from its middle and 5.77 * 0.5625 = 3.25
  // wide to each side, so the box spanning x -3.75..-2.75 lies across the left edge. The near
  // plane is at z = -9.7, just past the box that ends at -9.75, and the far plane is at z = 90.
  const Case cases[] = {
      {"in front, in the middle", box({0, 1, 0}, 0.5f), true},
      {"behind the camera", box({0, 1, -20}, 0.5f), false},
      {"between the camera and the near plane", box({0, 1, -9.85f}, 0.1f), false},
      {"beyond the far plane", box({0, 1, 95}, 0.5f), false},
      {"far to the left", box({-20, 1, 0}, 0.5f), false},
      {"above the view", box({0, 30, 0}, 0.5f), false},
      {"straddling the left edge", box({-3.25f, 1, 0}, 0.5f), true},
      {"around the camera", box({0, 1, -10}, 2.f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.intersects(c.b), c.seen);
  }
}
