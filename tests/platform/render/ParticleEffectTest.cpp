/*
 * Steps a particle effect through engine frames of 0.1 s and checks its playback, emission, motion
 * and clean-up. The fixture chooses settings that make the counts predictable: ten particles a
 * second is one new particle a frame. play() and stop() control emission, while engine.step()
 * moves the particles and ages them until their lifetime is over.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderWorld.h"

using namespace platform;

namespace {
constexpr float kDt = 0.1f;

struct Smoke : ::testing::Test {
  Engine engine;
  // Initialised by makeEffect(), which uses engine, so engine has to be declared first.
  ParticleEffect& fx = makeEffect();
  ParticleEffect& makeEffect() {
    SceneObject& o = engine.createObject("WhiteSmoke");
    o.setActive(false);  // settings first, as a scene file sets them before the effect wakes
    auto& e = o.addComponent<ParticleEffect>();
    e.playOnAwake = false;
    e.emissionRate = 10;  // one particle per 0.1 s frame
    e.lifetime = 5;
    e.spreadAngle = 0;
    e.startSpeed = 2;
    o.setActive(true);
    return e;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
};
}  // namespace

TEST_F(Smoke, PlayStopAndIsPlaying) {
  EXPECT_FALSE(fx.isPlaying());
  frames(3);
  EXPECT_EQ(fx.particleCount(), 0);

  fx.play();
  EXPECT_TRUE(fx.isPlaying());
  frames(10);
  EXPECT_EQ(fx.particleCount(), 10);

  fx.stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.isAlive());  // the smoke already out fades on its own
  // The oldest particle is now about 2 s old, well under its 5 s, so none has gone. The 50 frames
  // after that take even the youngest past 5 s.
  frames(10);
  EXPECT_EQ(fx.particleCount(), 10);
  frames(50);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isAlive());

  fx.play();
  frames(2);
  fx.stop(true);
  EXPECT_EQ(fx.particleCount(), 0);
}

TEST_F(Smoke, SimulationSpeedScalesTheEffectsTime) {
  struct Case {
    float speed;
    int particlesAfterOneSecond;
  };
  // Speed multiplies the frame time: at 3 a frame counts as 0.3 s and emits three particles, so
  // ten frames give 30. Even at 4 only 4 s pass, less than the lifetime, so no particle is lost
  // from the count.
  for (Case c : {Case{1, 10}, Case{3, 30}, Case{4, 40}, Case{0, 0}}) {
    fx.stop(true);
    fx.simulationSpeed = c.speed;
    fx.play();
    frames(10);
    EXPECT_EQ(fx.particleCount(), c.particlesAfterOneSecond) << "speed " << c.speed;
    EXPECT_TRUE(fx.isPlaying());
  }
}

TEST_F(Smoke, ParticlesMoveAlongTheEmissionDirection) {
  fx.object().setPosition({1, 0, 3});
  fx.gravity = 0;
  fx.play();
  frames(1);  // emitted at the end of this frame
  ASSERT_EQ(fx.particleCount(), 1);
  frames(5);
  // Six particles exist by now; the first in the list is the oldest, with five frames of motion
  // behind it.
  const Particle& p = fx.particles()[0];
  EXPECT_NEAR(p.position.x, 1, 1e-4f);
  EXPECT_NEAR(p.position.y, 2 * 0.5f, 1e-4f);
  EXPECT_NEAR(p.position.z, 3, 1e-4f);
  EXPECT_NEAR(p.age, 0.5f, 1e-4f);
  // Colour and size blend over the lifetime.
  EXPECT_NEAR(p.color.a, 1.f - 0.5f / 5.f, 1e-4f);
}

TEST_F(Smoke, NonLoopingEffectEndsAfterItsDurationAndLastParticle) {
  fx.looping = false;
  fx.duration = 1;
  fx.lifetime = 0.5f;
  fx.play();
  frames(10);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.isPlaying());
  const int left = fx.particleCount();
  EXPECT_GT(left, 0);
  // A lifetime of 0.5 s spans five frames, so at most five particles can still be alive.
  EXPECT_LE(left, 5);
  frames(6);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(Smoke, PoolCapsTheParticlesAndBurstStartsAtOnce) {
  fx.maxParticles = 5;
  fx.burstCount = 3;
  fx.play();
  EXPECT_EQ(fx.particleCount(), 3);
  frames(10);
  // The burst gives 3 and emission adds 2 before the pool is full; no particle expires within this
  // second to free a place.
  EXPECT_EQ(fx.particleCount(), 5);
}

TEST_F(Smoke, DeactivatingClearsAndPlayOnAwakeRestarts) {
  fx.playOnAwake = true;
  fx.play();
  frames(3);
  fx.object().setActive(false);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_TRUE(RenderWorld::of(engine).particleEffects().empty());
  fx.object().setActive(true);
  EXPECT_TRUE(fx.isPlaying());
}

TEST_F(Smoke, CopyStartsFromTheSettingsNotTheTemplatesParticles) {
  fx.play();
  frames(4);
  SceneObject& copy = engine.instantiate(fx.object(), nullptr);
  auto* c = copy.getComponent<ParticleEffect>();
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(c->particleCount(), 0);
  EXPECT_FLOAT_EQ(c->startSpeed, 2);
}
