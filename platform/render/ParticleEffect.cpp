/*
 * Steps a pool of particles in which the live ones are packed into the first alive_ slots and the
 * rest are spare. play() sizes the pool, restarts the cycle and emits the burst; simulate() then
 * ages and moves the live particles before it emits new ones, and clears playing_ once a finished
 * effect has none left. emit() takes its directions from random01(), whose state awake() has to
 * seed first. Enabling registers the effect with the RenderWorld, which steps it; disabling takes
 * it out and clears it.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"

namespace platform {

const TypeInfo& ParticleEffect::staticType() {
  static const TypeInfo info = TypeBuilder<ParticleEffect>("ParticleEffect")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(ParticleEffect, playOnAwake)
                                   .SKILLET_FIELD(ParticleEffect, looping)
                                   .SKILLET_FIELD(ParticleEffect, duration)
                                   .SKILLET_FIELD(ParticleEffect, emissionRate)
                                   .SKILLET_FIELD(ParticleEffect, burstCount)
                                   .SKILLET_FIELD(ParticleEffect, lifetime)
                                   .SKILLET_FIELD(ParticleEffect, startSpeed)
                                   .SKILLET_FIELD(ParticleEffect, startSize)
                                   .SKILLET_FIELD(ParticleEffect, endSize)
                                   .SKILLET_FIELD(ParticleEffect, startColor)
                                   .SKILLET_FIELD(ParticleEffect, endColor)
                                   .SKILLET_FIELD(ParticleEffect, gravity)
                                   .SKILLET_FIELD(ParticleEffect, direction)
                                   .SKILLET_FIELD(ParticleEffect, spreadAngle)
                                   .SKILLET_FIELD(ParticleEffect, shapeRadius)
                                   .SKILLET_FIELD(ParticleEffect, maxParticles)
                                   .SKILLET_FIELD(ParticleEffect, simulationSpeed)
                                   .SKILLET_FIELD(ParticleEffect, worldSpace)
                                   .SKILLET_FIELD(ParticleEffect, randomSeed)
                                   .op("Play", &ParticleEffect::play)
                                   .op("Stop", &ParticleEffect::stopEmitting)
                                   .build();
  return info;
}

ParticleEffect::ParticleEffect(const ParticleEffect& o)
    : Component(o),
      playOnAwake(o.playOnAwake),
      looping(o.looping),
      duration(o.duration),
      emissionRate(o.emissionRate),
      burstCount(o.burstCount),
      lifetime(o.lifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      endSize(o.endSize),
      startColor(o.startColor),
      endColor(o.endColor),
      gravity(o.gravity),
      direction(o.direction),
      spreadAngle(o.spreadAngle),
      shapeRadius(o.shapeRadius),
      maxParticles(o.maxParticles),
      simulationSpeed(o.simulationSpeed),
      worldSpace(o.worldSpace),
      randomSeed(o.randomSeed) {}

// Runs from awake() and from a play() that really starts, so a changed maxParticles takes effect
// there and not in mid-emission. A negative value counts as 0, and alive_ is cut when the pool
// shrinks so that particles() never reaches past its end.
void ParticleEffect::reservePool() {
  const std::size_t cap = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (pool_.size() != cap) {
    pool_.resize(cap);
    alive_ = std::min(alive_, cap);
  }
}

void ParticleEffect::awake() {
  // Slot 0 multiplies to 0, and a xorshift state of 0 stays 0 forever, hence the fallback constant
  // on the next line.
  const uint32_t seed = randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : object().id().slot * 2654435761u;
  rng_ = seed != 0 ? seed : 0x9E3779B9u;
  reservePool();
}

void ParticleEffect::onEnable() {
  RenderWorld::of(object().engine()).add(this);
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() {
  RenderWorld::of(object().engine()).remove(this);
  stop(true);
}

float ParticleEffect::random01() {
  // xorshift32: the effect's own sequence, so effects never shift the game's random numbers.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleEffect::play() {
  // A one-shot effect whose emission has ended while its particles still fade passes this test and
  // starts a new cycle; those particles stay and take up room in the pool.
  if (playing_ && emitting_) return;
  reservePool();
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0.f;
  emitAccumulator_ = 0.f;
  if (burstCount > 0) emit(burstCount);
}

void ParticleEffect::stop(bool clearParticles) {
  playing_ = false;
  emitting_ = false;
  if (clearParticles) alive_ = 0;
}

Vec3 ParticleEffect::worldPosition(const Particle& p) const {
  return worldSpace ? p.position : object().transformPoint(p.position);
}

void ParticleEffect::emit(int count) {
  if (count <= 0 || lifetime <= 0.f) return;
  const SceneObject& o = object();
  Vec3 axis = worldSpace ? o.transformDirection(direction) : direction;
  const float len = glm::length(axis);
  axis = len > 0.f ? axis / len : kUp;
  // Two directions across the axis, for the cone.
  const Vec3 helper = std::fabs(axis.y) < 0.99f ? kUp : kRight;
  // The helper switches to kRight when the axis is almost vertical, because the cross product of
  // parallel vectors is zero and cannot be normalized.
  const Vec3 side = glm::normalize(glm::cross(helper, axis));
  const Vec3 side2 = glm::cross(axis, side);
  const float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.f, 180.f)));
  const Vec3 origin = worldSpace ? o.position() : Vec3(0, 0, 0);
  for (int i = 0; i < count && alive_ < pool_.size(); ++i) {
    // Drawing the cosine evenly spreads the directions evenly over the cone's cap. At 25 degrees
    // cosSpread is about 0.906, so cosT lies between 0.906 and 1; at 0 degrees it is 1 and the
    // particle goes straight along the axis.
    const float cosT = 1.f - random01() * (1.f - cosSpread);
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = random01() * 6.2831853f;
    const Vec3 dir = axis * cosT + side * (sinT * std::cos(phi)) + side2 * (sinT * std::sin(phi));
    Vec3 offset{0, 0, 0};
    if (shapeRadius > 0.f) {
      const Vec3 r{random01() * 2.f - 1.f, random01() * 2.f - 1.f, random01() * 2.f - 1.f};
      offset = r * shapeRadius;
    }
    Particle& p = pool_[alive_++];
    p.position = origin + offset;
    p.velocity = dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0.f;
    p.lifetime = lifetime;
  }
}

void ParticleEffect::simulate(float frameDt) {
  const float dt = frameDt * std::max(simulationSpeed, 0.f);
  if (dt <= 0.f) return;
  // Age and move the live particles; a dead one is replaced by the last live one.
  for (std::size_t i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put so that the particle moved into this slot is aged in this same step.
      p = pool_[--alive_];
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    const float t = p.age / p.lifetime;
    p.color = lerp(startColor, endColor, t);
    p.size = startSize + (endSize - startSize) * t;
    ++i;
  }
  if (emitting_) {
    float emitDt = dt;
    // The last step of a one-shot effect emits just for the time left: with duration 5, cycleTime_
    // 4.98 and dt 0.05, emitDt is 0.02.
    if (!looping && cycleTime_ + dt >= duration) {
      emitDt = std::max(duration - cycleTime_, 0.f);
      emitting_ = false;
    }
    cycleTime_ += dt;
    if (looping && duration > 0.f) cycleTime_ = std::fmod(cycleTime_, duration);
    // The fraction is carried over between steps: at 10 per second and dt 0.016 a step adds 0.16,
    // so the first particle comes on the seventh step and about 0.12 remains.
    emitAccumulator_ += emissionRate * emitDt;
    const int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    emit(n);
  }
  if (!emitting_ && playing_ && alive_ == 0) playing_ = false;
}

}  // namespace platform
