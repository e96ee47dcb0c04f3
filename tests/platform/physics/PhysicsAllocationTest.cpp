#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
int gBulletAllocations = 0;
void* countingAlloc(size_t size) {
  ++gBulletAllocations;
  return std::malloc(size);
}
void countingFree(void* p) {
  std::free(p);
}

/// Counts Bullet's allocations while it lives.
struct BulletAllocationCounter {
  BulletAllocationCounter() {
    gBulletAllocations = 0;
    btAlignedAllocSetCustom(countingAlloc, countingFree);
  }
  ~BulletAllocationCounter() { btAlignedAllocSetCustom(nullptr, nullptr); }
  int count() const { return gBulletAllocations; }
};
}  // namespace

TEST(PhysicsAllocation, SteadyFramesAllocateNothingInBullet) {
  BulletAllocationCounter counter;
  Scene s;
  // A track: doors, deposit areas, band stoppers; two pans and a meal running through it back and forth.
  for (int i = 0; i < 60; ++i)
    s.box("T" + std::to_string(i), {(i % 3) - 1.f, 0, 2.f * i}, {1.5f, 1, 0.5f}, true, false);
  for (int i = 0; i < 20; ++i) s.sphere("S" + std::to_string(i), {3, 0, 3.f * i}, 0.7f, true, false);
  SceneObject& left = s.box("PanLeft", {-1, 0, 0}, {0.6f, 0.3f, 0.6f}, false, true);
  SceneObject& right = s.box("PanRight", {1, 0, 0}, {0.6f, 0.3f, 0.6f}, false, true);
  SceneObject& meal = s.sphere("Meal", {0, 0, 0}, 0.3f, false, true);
  SceneObject& hand = s.box("ForkHand", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, true, true);
  auto run = [&](int frames) {
    RaycastHit hit;
    for (int f = 0; f < frames; ++f) {
      const float z = 60.f * std::fabs(std::sin(f * 0.01f));
      left.setPosition({-1, 0, z});
      right.setPosition({1, 0, z});
      meal.setPosition({(f % 40) / 20.f - 1.f, 0, z});
      hand.setPosition({2, 0, z + 1});
      s.step();
      s.physics().raycast({0, 0, z}, {0, 0, 1}, 4.f, Physics::kAllLayers, hit);
    }
  };
  run(400);  // warm-up: pools and scratch arrays reach their size
  const int before = counter.count();
  ASSERT_GT(before, 0);  // the counter sees Bullet: building the world and the colliders allocated
  run(600);
  EXPECT_EQ(counter.count() - before, 0);
  EXPECT_GT(Scene::rec(left).count, 50);  // the run really crossed triggers
}
