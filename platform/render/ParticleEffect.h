#pragma once
// A particle effect (pan smoke, fire, celebration confetti), simulated on the CPU so that its state is
// the same headless and on screen: the backend only draws the live particles.
//
// play() starts emitting (a playing effect keeps playing); stop() ends the emission and lets the live
// particles fade out, stop(true) also clears them. isPlaying() is true from play() until stop(), and for
// a non-looping effect until its duration has passed and its last particle has died.
// simulationSpeed scales the effect's own time (3 = three times as fast).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// One live particle.
struct Particle {
  Vec3 position{0, 0, 0};  ///< world units; in the emitter's local space when worldSpace is off
  Vec3 velocity{0, 0, 0};  ///< world units per second
  Color color;
  float size = 0.f;        ///< world units
  float age = 0.f;         ///< seconds of effect time
  float lifetime = 1.f;
};

class ParticleEffect : public Component {
  SKILLET_COMPONENT(ParticleEffect)

 public:
  ParticleEffect() = default;
  /// A copy takes the settings only; it starts stopped, with no particles.
  ParticleEffect(const ParticleEffect& other);

  bool playOnAwake = true;
  bool looping = true;
  /// Seconds of one emission cycle; a non-looping effect emits for this long.
  float duration = 5.f;
  /// Particles per second of effect time.
  float emissionRate = 10.f;
  /// Particles emitted at once when play() starts.
  int burstCount = 0;
  /// Seconds a particle lives.
  float lifetime = 1.f;
  /// World units per second along the emission direction.
  float startSpeed = 1.f;
  float startSize = 0.5f;
  float endSize = 0.5f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  /// Downward acceleration in world units per second squared.
  float gravity = 0.f;
  /// Emission direction in the emitter's local space.
  Vec3 direction{0, 1, 0};
  /// Half-angle in degrees of the emission cone.
  float spreadAngle = 25.f;
  /// Radius of the sphere particles start in, world units.
  float shapeRadius = 0.f;
  /// Capacity of the particle pool; emission beyond it is dropped.
  int maxParticles = 100;
  /// Multiplies the effect's time step.
  float simulationSpeed = 1.f;
  /// Particles stay where they were emitted when the emitter moves (off: they move with it).
  bool worldSpace = true;
  /// Seed of the effect's own random numbers (0: taken from the object's identity).
  int randomSeed = 0;

  void play();
  /// Ends emission; with `clear` the live particles go at once too.
  void stop(bool clear = false);
  /// stop() without clearing, for content bindings (operation "Stop").
  void stopEmitting() { stop(false); }
  /// Removes every live particle (emission state unchanged).
  void clear() { alive_ = 0; }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  /// Playing or still has live particles.
  bool isAlive() const { return playing_ || alive_ > 0; }
  int particleCount() const { return static_cast<int>(alive_); }
  /// The live particles (valid until the next simulate()).
  std::span<const Particle> particles() const { return {pool_.data(), alive_}; }
  /// World position of a particle, whatever the simulation space.
  Vec3 worldPosition(const Particle& p) const;
  /// Seconds of effect time into the current emission cycle.
  float cycleTime() const { return cycleTime_; }

  /// Advances the effect by `dt` seconds of frame time (scaled by simulationSpeed). The render world
  /// calls it in the Late stage for every enabled effect.
  void simulate(float dt);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void reservePool();
  void emit(int count);
  float random01();

  std::vector<Particle> pool_;
  std::size_t alive_ = 0;
  float cycleTime_ = 0.f;
  float emitAccumulator_ = 0.f;
  bool playing_ = false;
  bool emitting_ = false;
  uint32_t rng_ = 0;
};

}  // namespace platform
