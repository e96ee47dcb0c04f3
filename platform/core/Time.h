#pragma once
// Frame time and the random source of the engine.
#include <cstdint>
#include <random>

namespace platform {

/// Frame clocks. In play the frame time is real time clamped to maxDeltaTime; headless it is fixed.
///
/// Two clocks run side by side. The session clock (sessionTime, frameDeltaTime) counts every frame
/// stepped; input scripts, recordings and the trace follow it. The game's clock (time, deltaTime) is what
/// the game plays on: it stands still while it is stopped (Engine::setGameClockStopped, the game's own
/// pause), and so do tweens, routines, delayed calls and trigger contacts. Until it is first stopped the
/// two read the same.
struct Time {
  float deltaTime = 0.f;  ///< game seconds since the previous frame (0 while the game's clock is stopped)
  double time = 0.0;      ///< game seconds since start: the frame times, stops left out
  float frameDeltaTime = 0.f;     ///< seconds this frame stepped on the session clock
  double sessionTime = 0.0;       ///< seconds since start, sum of every frame time
  bool gameClockStopped = false;  ///< the game's clock stands still (see Engine::setGameClockStopped)
  int64_t frameCount = 0;         ///< frames stepped so far
  float maxDeltaTime = 0.1f;      ///< a frame longer than this counts as this long
  int targetFrameRate = -1;       ///< frames per second the backend aims for; -1 = platform default
};

/// Seedable random numbers, identical on every platform for a seed.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }
  /// Uniform float in [min, max], both ends included.
  float range(float min, float max);
  /// Uniform integer in [min, max), the maximum excluded; returns min when max <= min.
  int range(int min, int max);
  /// Uniform float in [0, 1].
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937 gen_;
};

}  // namespace platform
