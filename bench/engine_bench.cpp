// Engine benchmarks: tween stepping against tweeny, 3-float position tweens (flat and parented) against
// tweeny and against a hand-written loop, tween and routine churn, per-object tween queries, and one whole
// frame of a busy scene with its heap allocations counted.
//
// Every figure is the median of 9 repetitions, each the mean over many frames after a warm-up.
// Heap allocations are counted by the replaced global operator new below (SQLite and Bullet are not part
// of these frames: no prefs store and no physics system run in them).
#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

// ---- heap allocation counter ----------------------------------------------------------------------------------

namespace {
// A plain running total that is never reset. Each benchmark reads it before and after the code it
// measures and adds up the differences.
std::size_t gAllocs = 0;  // the benchmarks run on one thread

// malloc(0) may return null, which would look like a failure here, while operator new must return
// a real pointer for size 0. Hence at least one byte is asked for.
void* countedAlloc(std::size_t n) {
  ++gAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::size_t align) {
  ++gAllocs;
  // aligned_alloc wants a size that is a multiple of the alignment, so round up: 100 bytes at
  // alignment 64 give (100 + 63) / 64 * 64 = 128. Size 0 rounds to 0 and is replaced by one
  // alignment unit below.
  const std::size_t rounded = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
  throw std::bad_alloc();
}
}  // namespace

// These replace the global operators for the whole program, so containers, strings and
// std::function are counted along with the engine's own objects.
void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
// Can't go through countedAlloc(), which throws: this form reports failure by returning null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocs;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocs;
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, static_cast<std::size_t>(a)); }
// Blocks from malloc and from aligned_alloc are both released with free, so the delete forms can
// ignore size and alignment. Releases aren't counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;
// Four seconds of frames. The longest planned tween lasts 2 s, so each has run through at least
// one full leg before measuring starts, and storage that grows on first use has had time to
// settle.
constexpr int kWarmUpFrames = 240;

/// What the tweens write into besides the transform: a material-like colour and a float.
class Tint : public Component {
  SKILLET_COMPONENT(Tint)
 public:
  Color color{1, 1, 1, 1};
  float value = 0.f;
  // Mirrors the value within 0 to 1: 0.25 becomes 0.75, and a second call brings it back.
  void Blink() { value = 1.f - value; }
};
const TypeInfo& Tint::staticType() {
  static const TypeInfo info =
      TypeBuilder<Tint>("Tint").base(Component::staticType()).op("Blink", &Tint::Blink).build();
  return info;
}

// TweenPlan::ease is an index into this table. The order must match the cases of viaEase(), or the
// two libraries would run different curves, and the length must match the 0 to 4 range in
// makePlan().
constexpr Ease kEases[] = {Ease::Linear, Ease::InOutSine, Ease::OutExpo, Ease::InOutBounce, Ease::InBack};

/// The same random mix for both libraries: kind (float, position, colour), curve, duration, target.
struct TweenPlan {
  // 0 is a float, 1 a position, 2 a colour. A float tween uses target.x only; the fields a kind
  // doesn't need are still drawn, so the random sequence doesn't depend on the kind.
  int kind;
  int ease;
  float duration;
  Vec3 target;
  Color colour;
};

// The same n and seed give the same plan within one build. The benches for both libraries pass 42,
// so their figures compare equal work.
std::vector<TweenPlan> makePlan(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> easeDist(0, 4);
  std::uniform_real_distribution<float> dur(0.5f, 2.f), pos(-5.f, 5.f), unit(0.f, 1.f);
  std::vector<TweenPlan> plan;
  plan.reserve(static_cast<std::size_t>(n));
  // Kinds take turns: 1200 tweens are 400 of each, 10000 are 3334 floats, 3333 positions and 3333
  // colours.
  for (int i = 0; i < n; ++i)
    plan.push_back({i % 3, easeDist(gen), dur(gen), Vec3(pos(gen), pos(gen), pos(gen)),
                    Color(unit(gen), unit(gen), unit(gen), unit(gen))});
  return plan;
}

// objects and tints only point at what was created in the engine, at matching indices. The engine
// is declared first, so it is destroyed after both lists.
struct Objects {
  Engine engine;
  std::vector<SceneObject*> objects;
  std::vector<Tint*> tints;
  explicit Objects(int n) {
    objects.reserve(static_cast<std::size_t>(n));
    tints.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SceneObject& o = engine.createObject("Meal" + std::to_string(i));
      objects.push_back(&o);
      tints.push_back(&o.addComponent<Tint>());
    }
  }
};

// ---- (a) steady-state stepping, ours ---------------------------------------------------------------------------

void BM_TweenStepOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Objects scene(n);
  Tweens& tweens = Tweens::of(scene.engine);
  tweens.setCapacity(n);
  const auto plan = makePlan(n, 42);
  for (int i = 0; i < n; ++i) {
    const TweenPlan& p = plan[static_cast<std::size_t>(i)];
    SceneObject& o = *scene.objects[static_cast<std::size_t>(i)];
    Tint* tint = scene.tints[static_cast<std::size_t>(i)];
    Tween t;
    if (p.kind == 0)
      t = tweens.floatTo(o, 0.f, p.target.x, p.duration, [tint](float v) { tint->value = v; });
    else if (p.kind == 1)
      t = tweens.moveTo(o, p.target, p.duration);
    else
      t = tweens.colorTo(o, [tint] { return tint->color; }, [tint](Color c) { tint->color = c; }, p.colour, p.duration);
    // Repeating forever keeps the number of running tweens at n, which the check at the end and
    // the time per tween both rely on.
    t.ease(kEases[p.ease]).pingPong(-1);
  }
  for (int f = 0; f < kWarmUpFrames; ++f) tweens.advance(kDt);
  std::size_t allocs = 0;
  for (auto _ : state) {
    // Only the step itself lies between the two readings, so whatever the benchmark library
    // allocates around the loop stays out of the figure.
    const std::size_t a = gAllocs;
    tweens.advance(kDt);
    allocs += gAllocs - a;
    // Makes the compiler treat the values written by the tweens as read, so it can't drop the
    // writes.
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  // Had a tween ended or been lost, dividing the time by n would give too low a cost per tween.
  if (tweens.activeCount() != n) state.SkipWithError("tween count changed");
}

// ---- (a) steady-state stepping, tweeny -------------------------------------------------------------------------

template <class Tw>
void stepPingPong(Tw& t, int32_t ms) {
  // A tweeny tween stops at its end, so this turns it round there. Progress is held within 0 to 1:
  // a 500 ms tween reaches 510 ms after 30 steps of 17, is held at 500, and the extra 10 ms are
  // not carried into the way back.
  t.step(ms);
  const float p = t.progress();
  // Testing the direction as well turns only a tween that is arriving at this end, not one that is
  // already leaving it.
  if (p >= 1.f && t.direction() > 0)
    t.backward();
  else if (p <= 0.f && t.direction() < 0)
    t.forward();
}

// Indices follow kEases. A switch is needed because tweeny's curves are objects of different types
// and can't share one array.
template <class Tw>
void viaEase(Tw& t, int ease) {
  switch (ease) {
    case 0:
      t.via(tweeny::easing::linear);
      break;
    case 1:
      t.via(tweeny::easing::sinusoidalInOut);
      break;
    case 2:
      t.via(tweeny::easing::exponentialOut);
      break;
    case 3:
      t.via(tweeny::easing::bounceInOut);
      break;
    // Index 4, the counterpart of Ease::InBack.
    default:
      t.via(tweeny::easing::backIn);
      break;
  }
}

void BM_TweenStepTweeny(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Objects scene(n);
  const auto plan = makePlan(n, 42);
  // The number of animated values is part of a tweeny tween's type, so each kind needs its own
  // list. The kinds are therefore stepped one group after the other, while the bench above creates
  // them mixed.
  std::vector<tweeny::tween<float>> floats;
  std::vector<tweeny::tween<float, float, float>> moves;
  std::vector<tweeny::tween<float, float, float, float>> colours;
  floats.reserve(static_cast<std::size_t>(n));
  moves.reserve(static_cast<std::size_t>(n));
  colours.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const TweenPlan& p = plan[static_cast<std::size_t>(i)];
    SceneObject* o = scene.objects[static_cast<std::size_t>(i)];
    Tint* tint = scene.tints[static_cast<std::size_t>(i)];
    // Whole milliseconds, cut off rather than rounded: 1.2345 s becomes 1234.
    const auto ms = static_cast<int32_t>(p.duration * 1000.f);
    if (p.kind == 0) {
      auto t = tweeny::from(0.f).to(p.target.x).during(ms);
      viaEase(t, p.ease);
      // Returning false keeps the callback; true would make tweeny remove it after the first step.
      t.onStep([tint](float v) {
        tint->value = v;
        return false;
      });
      floats.push_back(std::move(t));
    } else if (p.kind == 1) {
      // The start is read once, when the tween is built, so the object must already be where its
      // tween should begin.
      const Vec3 from = o->position();
      auto t = tweeny::from(from.x, from.y, from.z).to(p.target.x, p.target.y, p.target.z).during(ms);
      viaEase(t, p.ease);
      t.onStep([o](float x, float y, float z) {
        o->setPosition(Vec3(x, y, z));
        return false;
      });
      moves.push_back(std::move(t));
    } else {
      // White, the colour a new Tint starts with.
      const Color c = tint->color;
      auto t = tweeny::from(c.r, c.g, c.b, c.a).to(p.colour.r, p.colour.g, p.colour.b, p.colour.a).during(ms);
      viaEase(t, p.ease);
      t.onStep([tint](float r, float g, float b, float a) {
        tint->color = Color(r, g, b, a);
        return false;
      });
      colours.push_back(std::move(t));
    }
  }
  constexpr int32_t kFrameMs = 17;  // tweeny counts whole time units; 1/60 s rounded
  auto frame = [&] {
    for (auto& t : floats) stepPingPong(t, kFrameMs);
    for (auto& t : moves) stepPingPong(t, kFrameMs);
    for (auto& t : colours) stepPingPong(t, kFrameMs);
  };
  for (int f = 0; f < kWarmUpFrames; ++f) frame();
  std::size_t allocs = 0;
  for (auto _ : state) {
    const std::size_t a = gAllocs;
    frame();
    allocs += gAllocs - a;
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// ---- (a') 3-float world positions, flat or under a parent; ours, tweeny and a hand-written loop -----------------
//
// Every object gets one world-position tween with a curve of the mix, ping-pong forever. Parented: every
// object is the child of a turned, scaled holder (as meals sit under the pans), so each write goes through
// the holder's world matrix. The flat loop is the least code that makes the same writes: plain arrays of
// from/to/duration/elapsed, the same curve function, one setPosition per object.

struct Pos3Scene {
  // Declared first, so it outlives the object list when the scene is destroyed. The plan is the
  // same mix as above, but its kind and colour go unused: each object gets a position tween.
  Engine engine;
  std::vector<SceneObject*> objects;
  std::vector<TweenPlan> plan;
  Pos3Scene(int n, bool parented) : plan(makePlan(n, 42)) {
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SceneObject* parent = nullptr;
      // Each holder stands elsewhere and is turned differently, so no two need be alike. Holder 8
      // is at (1, 1, 1), turned by 8 degrees about y and 10 about z, and scaled by 1.5.
      if (parented) {
        parent = &engine.createObject("Holder" + std::to_string(i));
        parent->setPosition(Vec3(static_cast<float>(i % 7), 1.f, static_cast<float>(i / 7)));
        parent->setLocalEulerAngles(Vec3(0.f, static_cast<float>(i % 360), 10.f));
        parent->setLocalScale(Vec3(1.5f));
      }
      // With a null parent the object stands on its own, which is the flat case.
      objects.push_back(&engine.createObject("Meal" + std::to_string(i), parent));
    }
  }
};

void BM_TweenPos3Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The second argument of the registration selects the layout: 0 is flat, 1 is parented.
  Pos3Scene scene(n, state.range(1) != 0);
  Tweens& tweens = Tweens::of(scene.engine);
  tweens.setCapacity(n);
  for (int i = 0; i < n; ++i) {
    const TweenPlan& p = scene.plan[static_cast<std::size_t>(i)];
    tweens.moveTo(*scene.objects[static_cast<std::size_t>(i)], p.target, p.duration).ease(kEases[p.ease]).pingPong(-1);
  }
  for (int f = 0; f < kWarmUpFrames; ++f) tweens.advance(kDt);
  std::size_t allocs = 0;
  for (auto _ : state) {
    const std::size_t a = gAllocs;
    tweens.advance(kDt);
    allocs += gAllocs - a;
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_TweenPos3Tweeny(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Pos3Scene scene(n, state.range(1) != 0);
  std::vector<tweeny::tween<float, float, float>> moves;
  moves.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const TweenPlan& p = scene.plan[static_cast<std::size_t>(i)];
    SceneObject* o = scene.objects[static_cast<std::size_t>(i)];
    // A world position, as the targets are, so a parented object starts from where its holder has
    // put it.
    const Vec3 from = o->position();
    auto t = tweeny::from(from.x, from.y, from.z)
                 .to(p.target.x, p.target.y, p.target.z)
                 .during(static_cast<int32_t>(p.duration * 1000.f));
    viaEase(t, p.ease);
    t.onStep([o](float x, float y, float z) {
      o->setPosition(Vec3(x, y, z));
      return false;
    });
    moves.push_back(std::move(t));
  }
  // Against 16.67 ms for the other loops, tweeny's tweens move about 2% further per frame. The
  // number of writes per frame stays the same, and that is what is compared.
  constexpr int32_t kFrameMs = 17;
  auto frame = [&] {
    for (auto& t : moves) stepPingPong(t, kFrameMs);
  };
  for (int f = 0; f < kWarmUpFrames; ++f) frame();
  for (auto _ : state) {
    frame();
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = n;
}

// A floor for the cost of these writes: no handles, callbacks or per-object lookup, yet the same
// curves, targets and setPosition calls. It has no parented variant.
void BM_TweenPos3Flat(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Pos3Scene scene(n, false);
  const auto count = static_cast<std::size_t>(n);
  std::vector<Vec3> from(count), to(count);
  std::vector<float> duration(count), elapsed(count, 0.f);
  std::vector<Ease> curve(count);
  // A byte per tween rather than vector<bool>, whose packed bits would add masking to the loop.
  std::vector<uint8_t> back(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    from[i] = scene.objects[i]->position();
    to[i] = scene.plan[i].target;
    duration[i] = scene.plan[i].duration;
    curve[i] = kEases[scene.plan[i].ease];
  }
  auto frame = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      // Time past the end is carried over to the next leg: at duration 0.5 an elapsed 0.49 grows
      // to 0.5067, becomes 0.0067 and the direction flips. One subtraction is enough because the
      // shortest duration, 0.5 s, is far longer than a frame.
      float e = elapsed[i] + kDt;
      if (e >= duration[i]) {
        e -= duration[i];
        back[i] ^= 1;
      }
      elapsed[i] = e;
      const float t = e / duration[i];
      // The way back runs the curve from its end, so it retraces the way out: a quarter into it,
      // the curve is taken at 0.75.
      const float k = ease(curve[i], back[i] ? 1.f - t : t);
      scene.objects[i]->setPosition(from[i] + (to[i] - from[i]) * k);
    }
  };
  for (int f = 0; f < kWarmUpFrames; ++f) frame();
  for (auto _ : state) {
    frame();
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = n;
}

// ---- (b) churn: 100 tweens started and completed every frame ---------------------------------------------------

void BM_TweenChurn(benchmark::State& state) {
  // As many objects as starts, so each object gets one new tween per frame.
  constexpr int kPerFrame = 100;
  Objects scene(kPerFrame);
  Tweens& tweens = Tweens::of(scene.engine);
  int completed = 0;
  auto frame = [&] {
    for (int i = 0; i < kPerFrame; ++i) {
      Tint* tint = scene.tints[static_cast<std::size_t>(i)];
      // One frame long: each ends in the next frame's pass, its completion runs there.
      tweens.floatTo(*scene.objects[static_cast<std::size_t>(i)], 0.f, 1.f, kDt, [tint](float v) { tint->value = v; })
          .ease(kEases[i % 5])
          .onComplete([&completed] { ++completed; });
    }
    // The step equals the tweens' duration, so this single call both runs and completes them.
    tweens.advance(kDt);
  };
  for (int f = 0; f < kWarmUpFrames; ++f) frame();
  std::size_t allocs = 0;
  // The warm-up has already completed 240 * 100 tweens, which must not count towards the check
  // below.
  const int completedBefore = completed;
  for (auto _ : state) {
    const std::size_t a = gAllocs;
    frame();
    allocs += gAllocs - a;
  }
  // Allocations are given per start rather than per frame, so the figure doesn't change with
  // kPerFrame.
  const double starts = static_cast<double>(state.iterations()) * kPerFrame;
  state.counters["starts_per_frame"] = kPerFrame;
  state.counters["allocs_per_start"] = static_cast<double>(allocs) / starts;
  // Both halves are needed: none may still be running, and each start must have run its completion
  // exactly once. 1000 iterations must add exactly 100000.
  if (tweens.activeCount() != 0 || static_cast<double>(completed - completedBefore) != starts)
    state.SkipWithError("tweens did not complete in the frame after their start");
}

/// A routine that waits one frame and ends, started 100 times a frame.
Routine oneFrame(int* done) {
  // The routine writes through the pointer when it resumes, so the counter must still exist then.
  co_await nextFrame();
  ++*done;
}

void BM_RoutineChurn(benchmark::State& state) {
  constexpr int kPerFrame = 100;
  Objects scene(1);
  Tint& owner = *scene.tints[0];
  int done = 0;
  auto frame = [&] {
    // One component owns the whole batch, so this also measures many routines under a single
    // owner.
    for (int i = 0; i < kPerFrame; ++i) startRoutine(owner, oneFrame(&done));
    scene.engine.step(kDt);
  };
  for (int f = 0; f < kWarmUpFrames; ++f) frame();
  std::size_t allocs = 0;
  for (auto _ : state) {
    const std::size_t a = gAllocs;
    frame();
    allocs += gAllocs - a;
  }
  const double starts = static_cast<double>(state.iterations()) * kPerFrame;
  state.counters["starts_per_frame"] = kPerFrame;
  state.counters["allocs_per_start"] = static_cast<double>(allocs) / starts;
  // Leftovers would make the list longer from frame to frame, and the time per start would then
  // include their upkeep.
  if (Routines::of(scene.engine).routineCount() != 0) state.SkipWithError("routines did not end in the next frame");
  benchmark::DoNotOptimize(done);
}

// ---- (c) per-object queries and cancels: 1200 tweens over 300 objects ------------------------------------------

constexpr int kQueryObjects = 300;
// Must equal the number of tweens fillFour() starts; the check in BM_IsTweening multiplies by it.
constexpr int kTweensPerObject = 4;

// Each of the four drives something different (local x, local y, scale, rotation), and all repeat
// forever, so an object keeps its four until they are cancelled.
void fillFour(Tweens& tweens, Objects& scene, int i) {
  SceneObject& o = *scene.objects[static_cast<std::size_t>(i)];
  tweens.moveLocalX(o, 1.f, 1.f).pingPong(-1);
  tweens.moveLocalY(o, 1.f, 1.5f).pingPong(-1);
  tweens.scaleTo(o, Vec3(2.f), 2.f).pingPong(-1);
  tweens.rotateAroundLocalAxis(o, kUp, 90.f, 1.f).pingPong(-1);
}

void BM_IsTweening(benchmark::State& state) {
  Objects scene(kQueryObjects * 2);  // half of them are not tweening
  Tweens& tweens = Tweens::of(scene.engine);
  // Only the even indices get tweens. Hits and misses alternate, so the result is an average over
  // both answers.
  for (int i = 0; i < kQueryObjects; ++i) fillFour(tweens, scene, i * 2);
  for (int f = 0; f < 10; ++f) tweens.advance(kDt);
  int hits = 0;
  for (auto _ : state) {
    // 600 queries an iteration, 300 of them hits. The sum is kept and passed on so that the calls
    // can't be optimised away.
    for (SceneObject* o : scene.objects) hits += tweens.isTweening(*o) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["queries_per_iteration"] = static_cast<double>(scene.objects.size());
  // 300 * 4 = 1200 must still be running, or the queries searched fewer tweens than stated.
  if (tweens.activeCount() != kQueryObjects * kTweensPerObject) state.SkipWithError("wrong tween count");
}

void BM_CancelObject(benchmark::State& state) {
  Objects scene(kQueryObjects);
  Tweens& tweens = Tweens::of(scene.engine);
  for (int i = 0; i < kQueryObjects; ++i) fillFour(tweens, scene, i);
  for (auto _ : state) {
    // The only timed work: 300 calls, each ending four tweens.
    for (SceneObject* o : scene.objects) tweens.cancel(*o);
    // Refilling would cost more than the cancels, so it is done with the clock stopped. Stopping
    // and starting has a cost of its own, which is spread over the 300 calls.
    state.PauseTiming();
    // Has to come before the refill, after which leftover tweens could no longer be told from new
    // ones.
    if (tweens.activeCount() != 0) state.SkipWithError("cancel left tweens");
    for (int i = 0; i < kQueryObjects; ++i) fillFour(tweens, scene, i);
    state.ResumeTiming();
  }
  state.counters["cancels_per_iteration"] = kQueryObjects;
}

// ---- (d) one frame of a busy scene --------------------------------------------------------------------------

/// A per-frame behaviour: bobs its object or reads its world position; some run a routine forever.
class Bobber : public Component {
  SKILLET_COMPONENT(Bobber)
 public:
  // 0 writes the object's local position, other values read its world position, so the frame has
  // both writes and reads of transforms.
  int mode = 0;
  float phase = 0.f;
  float sum = 0.f;
  void update() override {
    phase += object().engine().time().deltaTime;
    // Only y is replaced. x and z are read back and written unchanged, so a tween on local x keeps
    // its progress.
    if (mode == 0)
      object().setLocalPosition(Vec3(object().localPosition().x, std::sin(phase) * 0.1f, object().localPosition().z));
    else
      sum += object().position().x;
  }
  // Never ends by itself, which keeps the routine count steady. Each round uses a timed wait, a
  // delayed call by name and a one-frame wait.
  Routine Patrol(float pause) {
    for (;;) {
      co_await wait(pause);
      // The name is looked up among the operations registered in staticType(), so it must match
      // the string there; the compiler can't check it.
      invoke(*this, "Nudge", 0.05f);
      co_await nextFrame();
      // The test is needed: the objects BusyScene starts this on have no Tint.
      if (Tint* t = getComponent<Tint>()) t->Blink();
    }
  }
  void Nudge() { phase += 0.5f; }
};
const TypeInfo& Bobber::staticType() {
  static const TypeInfo info =
      TypeBuilder<Bobber>("Bobber").base(Component::staticType()).op("Nudge", &Bobber::Nudge).build();
  return info;
}

// The chained completions capture this and references to the objects, so the scene must stay where
// it was built for as long as the engine runs.
struct BusyScene {
  Engine engine;
  std::vector<SceneObject*> objects;
  std::vector<Bobber*> bobbers;
  int chainedCompletions = 0;

  // Each leg starts the next with the opposite sign, so the object swings between y and -y. The
  // calls don't nest, because a new leg only starts once the last has completed in a later step. A
  // finished tween is thus replaced by a new one and the total holds at 300.
  void chain(SceneObject& o, float y, float dur) {
    Tweens::of(engine).moveLocalY(o, y, dur).ease(Ease::InOutSine).onComplete([this, &o, y, dur] {
      ++chainedCompletions;
      chain(o, -y, dur);  // the next leg starts from the completion, on the same object
    });
  }

  BusyScene() {
    // A fixed seed gives the same durations and pauses each time the scene is built, so
    // repetitions measure the same work.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> dur(0.2f, 0.6f), pause(0.1f, 0.5f);
    // 500 objects: 100 rows of a root and 4 children; a Bobber on each, a Tint on the tweened ones.
    for (int r = 0; r < 100; ++r) {
      SceneObject& root = engine.createObject("Row" + std::to_string(r));
      root.setPosition(Vec3(0, 0, static_cast<float>(r) * 2.f));
      objects.push_back(&root);
      for (int c = 0; c < 4; ++c) {
        SceneObject& ch = engine.createObject("Item" + std::to_string(c), &root);
        ch.setLocalPosition(Vec3(static_cast<float>(c) - 1.5f, 0, 0));
        objects.push_back(&ch);
      }
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Bobber& b = objects[i]->addComponent<Bobber>();
      // Alternates over the 500 objects: 250 write, 250 read.
      b.mode = static_cast<int>(i % 2);
      bobbers.push_back(&b);
    }
    Tweens& tw = Tweens::of(engine);
    // 300 tweens: 200 ping-pong forever, 100 chained through their completions.
    for (int i = 0; i < 200; ++i) {
      SceneObject& o = *objects[static_cast<std::size_t>(i)];
      const float d = dur(gen);
      // Forty tweens of each of the five kinds, one per object, on objects 0 to 199.
      switch (i % 5) {
        case 0:
          tw.scaleTo(o, Vec3(1.2f), d).ease(Ease::OutExpo).pingPong(-1);
          break;
        case 1:
          tw.rotateAroundLocalAxis(o, kUp, 180.f, d).pingPong(-1);
          break;
        case 2: {
          // The tween's functions keep this pointer, so the Tint has to live as long as the tween.
          Tint* t = &o.addComponent<Tint>();
          tw.colorTo(o, [t] { return t->color; }, [t](Color c) { t->color = c; }, Color(1, 0, 0, 1), d)
              .ease(Ease::InOutBounce)
              .pingPong(-1);
          break;
        }
        case 3: {
          Tint* t = &o.addComponent<Tint>();
          tw.floatTo(o, 0.f, 1.f, d, [t](float v) { t->value = v; }).ease(Ease::InBack).pingPong(-1);
          break;
        }
        default:
          tw.moveLocalX(o, 1.f, d).pingPong(-1);
          break;
      }
    }
    // Objects 200 to 299. Legs last 0.2 to 0.6 s, or 12 to 36 frames, so a typical frame has a few
    // completions and restarts.
    for (int i = 200; i < 300; ++i) chain(*objects[static_cast<std::size_t>(i)], 0.5f, dur(gen));
    // 50 routines, each on its own component, waiting, calling by name, resuming.
    for (int i = 0; i < 50; ++i) {
      // Every fourth component from 300 to 496. These objects have no tween, so routines and
      // tweens never share one.
      Bobber& b = *bobbers[static_cast<std::size_t>(300 + i * 4)];
      startRoutine(b, b.Patrol(pause(gen)));
    }
  }
};

void BM_Frame500(benchmark::State& state) {
  // Keeps log lines from being written to the terminal inside the timed loop. Switched back on at
  // the end, since other benchmarks may follow.
  log::setEchoToStderr(false);
  BusyScene scene;
  for (int f = 0; f < kWarmUpFrames; ++f) scene.engine.step(kDt);
  std::size_t allocs = 0;
  for (auto _ : state) {
    const std::size_t a = gAllocs;
    scene.engine.step(kDt);
    // Covers the whole step: updates, tweens with their restarts, routines and delayed calls.
    allocs += gAllocs - a;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["allocs_total"] = static_cast<double>(allocs);
  state.counters["tweens"] = Tweens::of(scene.engine).activeCount();
  state.counters["routines"] = Routines::of(scene.engine).routineCount();
  state.counters["components"] = static_cast<double>(scene.bobbers.size());
  // Shows that the scene held its load: completed chains were replaced and no routine ended.
  if (Tweens::of(scene.engine).activeCount() != 300 || Routines::of(scene.engine).routineCount() != 50)
    state.SkipWithError("the scene did not keep 300 tweens and 50 routines");
  benchmark::DoNotOptimize(scene.chainedCompletions);
  log::setEchoToStderr(true);
}

// Starts with an arrow because it continues the BENCHMARK(...) expression before it. The
// repetitions are what produce the "median" rows that MedianCollector picks out; without them the
// summary would be all NAN.
#define SKILLET_BENCH_OPTIONS ->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond)
BENCHMARK(BM_TweenStepOurs)->Arg(1200)->Arg(10000) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_TweenStepTweeny)->Arg(1200)->Arg(10000) SKILLET_BENCH_OPTIONS;
// The second number picks flat (0) or parented (1) and becomes part of the key, as in
// "BM_TweenPos3Ours/1200/1".
BENCHMARK(BM_TweenPos3Ours)->Args({1200, 0})->Args({1200, 1}) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_TweenPos3Tweeny)->Args({1200, 0})->Args({1200, 1}) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_TweenPos3Flat)->Arg(1200) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_TweenChurn) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_RoutineChurn) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_IsTweening) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_CancelObject) SKILLET_BENCH_OPTIONS;
BENCHMARK(BM_Frame500) SKILLET_BENCH_OPTIONS;

/// Keeps the median of every benchmark for the summary lines.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  struct Median {
    double ns = 0;  // real time per iteration
    std::map<std::string, double> counters;
  };
  std::map<std::string, Median> medians;  // "BM_TweenStepOurs/1200" -> median

  void ReportRuns(const std::vector<Run>& runs) override {
    // Prints the usual table; the loop below only collects.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      Median m;
      // The library gives the time in the benchmark's own unit, so it is brought to nanoseconds:
      // 1.5 ms becomes 1500000.
      m.ns = r.GetAdjustedRealTime() * multiplier(r.time_unit);
      for (const auto& [name, c] : r.counters) m.counters[name] = c.value;
      // Built from function name and arguments only, because the full run name also carries the
      // repetition count, which the lookups in main() would then have to spell out.
      std::string key = r.run_name.function_name;
      if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
      medians[key] = m;
    }
  }
  // Null when the benchmark didn't run, for instance because a filter on the command line left it
  // out.
  const Median* find(const std::string& key) const {
    auto it = medians.find(key);
    return it == medians.end() ? nullptr : &it->second;
  }

 private:
  static double multiplier(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1.0;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the benchmarks are interleaved, so ours and tweeny see the same machine load.
  std::vector<char*> args(argv, argv + argc);
  // The argument list holds a pointer into this string, so it must live until Initialize() has
  // read it.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  // rfind with position 0 tests for a prefix. The flag counts as given whatever its value, so a
  // caller can still turn interleaving off.
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  // Goes right after the program name, which must stay first.
  if (!given) args.insert(args.begin() + 1, interleave.data());
  // Taken before the null is added: argc doesn't count the terminator that argv must end with.
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  argc = n;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  // Initialize() has removed the flags it knows, so what is left is a mistake on the command line.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  // Time per iteration divided by the items in it: 12000 ns with a "tweens" counter of 1200 give
  // 10 ns per tween. A missing benchmark or counter, or a zero counter, gives NAN, so a filtered
  // run still prints each line.
  auto perItem = [&](const std::string& key, const char* counter) -> double {
    const MedianCollector::Median* m = collector.find(key);
    if (!m) return NAN;
    auto it = m->counters.find(counter);
    return it == m->counters.end() || it->second == 0 ? NAN : m->ns / it->second;
  };
  // The counter's value as reported, where zero is a valid answer, unlike in perItem().
  auto counter = [&](const std::string& key, const char* name) -> double {
    const MedianCollector::Median* m = collector.find(key);
    if (!m) return NAN;
    auto it = m->counters.find(name);
    return it == m->counters.end() ? NAN : it->second;
  };
  const double ours1200 = perItem("BM_TweenStepOurs/1200", "tweens");
  const double tweeny1200 = perItem("BM_TweenStepTweeny/1200", "tweens");
  const double ours10k = perItem("BM_TweenStepOurs/10000", "tweens");
  const double tweeny10k = perItem("BM_TweenStepTweeny/10000", "tweens");
  const MedianCollector::Median* frame = collector.find("BM_Frame500");

  std::printf("\n");
  std::printf("tween_step_ns_1200 ours %.2f tweeny %.2f\n", ours1200, tweeny1200);
  std::printf("tween_step_ns_10000 ours %.2f tweeny %.2f\n", ours10k, tweeny10k);
  std::printf("tween_step_allocs_per_frame ours %.3f tweeny %.3f\n", counter("BM_TweenStepOurs/1200", "allocs_per_frame"),
              counter("BM_TweenStepTweeny/1200", "allocs_per_frame"));
  std::printf("tween_churn ns_per_start %.1f allocs_per_start %.3f\n", perItem("BM_TweenChurn", "starts_per_frame"),
              counter("BM_TweenChurn", "allocs_per_start"));
  std::printf("routine_churn ns_per_start %.1f allocs_per_start %.3f\n",
              perItem("BM_RoutineChurn", "starts_per_frame"), counter("BM_RoutineChurn", "allocs_per_start"));
  std::printf("is_tweening_ns %.2f\n", perItem("BM_IsTweening", "queries_per_iteration"));
  std::printf("cancel_object_ns %.2f\n", perItem("BM_CancelObject", "cancels_per_iteration"));
  // Below 1 means ours takes less time per tween. NAN on either side makes the ratio NAN.
  std::printf("ratio tween_step_1200_vs_tweeny %.3f\n", ours1200 / tweeny1200);
  std::printf("ratio tween_step_10000_vs_tweeny %.3f\n", ours10k / tweeny10k);
  const double pos3 = perItem("BM_TweenPos3Ours/1200/0", "tweens");
  const double pos3Tweeny = perItem("BM_TweenPos3Tweeny/1200/0", "tweens");
  const double pos3Parented = perItem("BM_TweenPos3Ours/1200/1", "tweens");
  const double pos3ParentedTweeny = perItem("BM_TweenPos3Tweeny/1200/1", "tweens");
  const double pos3Flat = perItem("BM_TweenPos3Flat/1200", "tweens");
  std::printf("tween_pos3_ns ours %.2f tweeny %.2f flat %.2f parented ours %.2f tweeny %.2f\n", pos3, pos3Tweeny,
              pos3Flat, pos3Parented, pos3ParentedTweeny);
  // Taken from the parented run, where each write also goes through a holder.
  std::printf("tween_pos3_allocs_per_frame %.3f\n", counter("BM_TweenPos3Ours/1200/1", "allocs_per_frame"));
  std::printf("ratio tween_pos3_vs_tweeny %.3f\n", pos3 / pos3Tweeny);
  std::printf("ratio tween_pos3_parented_vs_tweeny %.3f\n", pos3Parented / pos3ParentedTweeny);
  std::printf("ratio tween_pos3_vs_flat %.3f\n", pos3 / pos3Flat);
  std::printf("allocs_per_frame %.3f\n", frame ? counter("BM_Frame500", "allocs_per_frame") : NAN);
  // The test protects the access to ns, as frame is null when BM_Frame500 was left out. The time
  // is for one whole step, not per object.
  std::printf("frame_ns_500 %.0f\n", frame ? frame->ns : NAN);
  return 0;
}
