#include "platform/tween/Tweens.h"

#include <array>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/EaseCurves.h"

namespace platform {
namespace {

inline Vec4 mix4(const Vec4& a, const Vec4& b, float e) {
  if (e == 1.f) return b;  // exact target, whatever a + (b - a) rounds to
  if (e == 0.f) return a;
  return a + (b - a) * e;
}

/// The angle equal to `target` (mod 360) nearest to `from`: rotations take the short way round.
inline float nearestAngle(float from, float target) {
  float d = std::fmod(target - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return from + d;
}

inline float cleanDuration(float d) {
  return d > 0.f ? d : 0.f;
}  // negative and NaN: instant

}  // namespace

// ---- Tween handle ----------------------------------------------------------------------------------------

bool Tween::alive() const {
  return sys_ && sys_->live(*this) != nullptr;
}

void Tween::cancel() {
  if (sys_ && sys_->live(*this)) sys_->freeSlot(index_);
}

Tween& Tween::ease(Ease e) {
  if (auto* r = sys_ ? sys_->live(*this) : nullptr) {
    r->ease = e < Ease::Count ? e : Ease::Linear;
    r->touched = sys_->pass_;  // a step prepared for this pass is stale
  }
  return *this;
}

Tween& Tween::delay(float seconds) {
  if (auto* r = sys_ ? sys_->live(*this) : nullptr)
    if (r->state == Tweens::State::Waiting) r->delayLeft = seconds > 0.f ? seconds : 0.f;
  return *this;
}

Tween& Tween::pingPong(int loops) {
  if (auto* r = sys_ ? sys_->live(*this) : nullptr) {
    if (loops < 0)
      r->legsLeft = -1;
    else
      r->legsLeft = loops * 2 - 1 - r->leg < 0 ? 0 : loops * 2 - 1 - r->leg;
    r->touched = sys_->pass_;  // a step prepared for this pass is stale
  }
  return *this;
}

Tween& Tween::onComplete(Action action) {
  if (sys_ && sys_->live(*this))
    sys_->callbacks_[static_cast<std::size_t>(index_)].onComplete = std::move(action);
  return *this;
}

// ---- pool ------------------------------------------------------------------------------------------------

Tweens::Tweens(Engine& e) : engine_(e) {
  objHead_.assign(4096, -1);
  allocate(kDefaultCapacity);
}

Tweens::~Tweens() = default;

void Tweens::allocate(int capacity) {
  slots_.assign(static_cast<std::size_t>(capacity), Slot{});
  callbacks_.clear();
  callbacks_.resize(static_cast<std::size_t>(capacity));
  running_.assign(static_cast<std::size_t>(capacity), -1);
  byCurve_.assign(static_cast<std::size_t>(capacity), -1);
  for (int i = 0; i < capacity; ++i) slots_[static_cast<std::size_t>(i)].run = i + 1 < capacity ? i + 1 : -1;
  freeHead_ = capacity > 0 ? 0 : -1;
  // Twice the pool and two more: the gaps of ended tweens can always be closed to make room, and even
  // then (the tween being stepped keeps its place) at least half of it is free.
  std::vector<Run>().swap(runs_);
  runs_.reserve(static_cast<std::size_t>(capacity) * 2 + 2);
  steps_.assign(runs_.capacity(), Step{});
  readAt_ = writeAt_ = passEnd_ = 0;  // a completion action that sets the capacity ends the walk
  live_ = 0;
}

bool Tweens::setCapacity(int capacity) {
  if (capacity <= 0) {
    log::warning("Tweens::setCapacity(" + std::to_string(capacity) +
                 "): the capacity must be positive; kept " + std::to_string(this->capacity()));
    return false;
  }
  if (capacity == this->capacity()) return true;
  if (live_ > 0) {
    log::warning("Tweens::setCapacity(" + std::to_string(capacity) + ") while " + std::to_string(live_) +
                 " tweens are alive: set the capacity once, before the first tween; kept " +
                 std::to_string(this->capacity()));
    return false;
  }
  // Handles of the old pool must not match a slot of the new one: generations carry on.
  uint32_t gen = 1;
  for (const Slot& s : slots_) gen = s.generation > gen ? s.generation : gen;
  allocate(capacity);
  for (Slot& s : slots_) s.generation = gen + 1;
  return true;
}

Tweens::Run* Tweens::live(const Tween& t) {
  if (t.index_ < 0 || t.index_ >= capacity()) return nullptr;
  const Slot& s = slots_[static_cast<std::size_t>(t.index_)];
  return (s.alive && s.generation == t.generation_) ? &runs_[static_cast<std::size_t>(s.run)] : nullptr;
}

Tween Tweens::start(SceneObject& obj, Kind kind, float duration, const char* what) {
  if (engine_.resolve(obj.id()) != &obj) {
    log::warning(std::string("Tweens::") + what + ": the object is destroyed; no tween started");
    return {};
  }
  if (freeHead_ < 0) {
    log::warning(std::string("Tweens::") + what + " on '" + obj.path() +
                 "' refused: the tween pool is full (" + std::to_string(capacity()) + " tweens)");
    return {};
  }
  if (runs_.size() == runs_.capacity()) closeGaps();  // many ended since the last step; never grows
  assert(runs_.size() < runs_.capacity() && "Tweens: no room for a new tween after closing the gaps");
  const int32_t i = freeHead_;
  Slot& s = slots_[static_cast<std::size_t>(i)];
  freeHead_ = s.run;
  s.alive = true;
  s.target = obj.id();
  s.base = Quat(1, 0, 0, 0);
  s.parentSeen = ObjectId();
  // Behind every live tween: the start order.
  s.run = static_cast<int32_t>(runs_.size());
  Run& r = runs_.emplace_back();
  r.target = obj.id();
  r.slot = i;
  r.kind = kind;
  r.duration = cleanDuration(duration);
  // The object's own list, reached through its id slot.
  const uint32_t os = obj.id().slot;
  if (os >= objHead_.size()) objHead_.resize(os + 1 + os / 2, -1);  // only when the engine grows its slots
  s.objPrev = -1;
  s.objNext = objHead_[os];
  if (s.objNext >= 0) slots_[static_cast<std::size_t>(s.objNext)].objPrev = i;
  objHead_[os] = i;
  ++live_;
  return Tween(this, i, s.generation);
}

void Tweens::freeSlot(int32_t i) {
  Slot& s = slots_[static_cast<std::size_t>(i)];
  if (!s.alive) return;
  runs_[static_cast<std::size_t>(s.run)].slot = -1;  // a gap: skipped, closed by the next step
  if (s.objPrev >= 0)
    slots_[static_cast<std::size_t>(s.objPrev)].objNext = s.objNext;
  else
    objHead_[s.target.slot] = s.objNext;
  if (s.objNext >= 0) slots_[static_cast<std::size_t>(s.objNext)].objPrev = s.objPrev;
  Callbacks& cb = callbacks_[static_cast<std::size_t>(i)];
  cb.onComplete.reset();
  cb.onStep.reset();
  cb.get.reset();
  cb.set.reset();
  s.alive = false;
  ++s.generation;
  s.objPrev = s.objNext = -1;
  s.run = freeHead_;
  freeHead_ = i;
  --live_;
}

void Tweens::closeGaps() {
  // Keeps the order. While stepping, the tween being stepped keeps its entry even when it has ended
  // (the walk moves past it), and the walk's positions move with the entries.
  const auto n = static_cast<int32_t>(runs_.size());
  int32_t w = 0;
  int32_t readAt = 0, writeAt = 0, passEnd = 0;
  for (int32_t r = 0; r <= n; ++r) {
    if (r == readAt_) readAt = w;
    if (r == writeAt_) writeAt = w;
    if (r == passEnd_) passEnd = w;
    if (r == n) break;
    Run& run = runs_[static_cast<std::size_t>(r)];
    if (run.slot < 0 && !(stepping_ && r == readAt_)) continue;
    if (w != r) {
      runs_[static_cast<std::size_t>(w)] = run;
      if (run.slot >= 0) slots_[static_cast<std::size_t>(run.slot)].run = w;
    }
    ++w;
  }
  runs_.resize(static_cast<std::size_t>(w));
  if (stepping_) {
    prepared_ = false;  // the prepared steps are by place: the rest of this pass steps in full
    readAt_ = readAt;
    writeAt_ = writeAt;
    passEnd_ = passEnd;
  }
}

// ---- builders
// ----------------------------------------------------------------------------------------------

Tween Tweens::moveTo(SceneObject& obj, Vec3 worldTarget, float duration) {
  Tween t = start(obj, Kind::Position, duration, "moveTo");
  if (Run* s = live(t)) s->to = Vec4(worldTarget, 0.f);
  return t;
}

Tween Tweens::moveLocalTo(SceneObject& obj, Vec3 localTarget, float duration) {
  Tween t = start(obj, Kind::LocalPosition, duration, "moveLocalTo");
  if (Run* s = live(t)) s->to = Vec4(localTarget, 0.f);
  return t;
}

#define SKILLET_AXIS_TWEEN(fn, kind, ax)                             \
  Tween Tweens::fn(SceneObject& obj, float target, float duration) { \
    Tween t = start(obj, Kind::kind, duration, #fn);                 \
    if (Run* s = live(t)) {                                          \
      s->axis = ax;                                                  \
      s->to.x = target;                                              \
    }                                                                \
    return t;                                                        \
  }
SKILLET_AXIS_TWEEN(moveX, PositionAxis, 0)
SKILLET_AXIS_TWEEN(moveY, PositionAxis, 1)
SKILLET_AXIS_TWEEN(moveZ, PositionAxis, 2)
SKILLET_AXIS_TWEEN(moveLocalX, LocalPositionAxis, 0)
SKILLET_AXIS_TWEEN(moveLocalY, LocalPositionAxis, 1)
SKILLET_AXIS_TWEEN(moveLocalZ, LocalPositionAxis, 2)
SKILLET_AXIS_TWEEN(anchoredX, AnchoredAxis, 0)
SKILLET_AXIS_TWEEN(anchoredY, AnchoredAxis, 1)
#undef SKILLET_AXIS_TWEEN

Tween Tweens::rotateTo(SceneObject& obj, Vec3 eulerDegrees, float duration) {
  Tween t = start(obj, Kind::Euler, duration, "rotateTo");
  if (Run* s = live(t)) s->to = Vec4(eulerDegrees, 0.f);
  return t;
}

Tween Tweens::rotateLocalTo(SceneObject& obj, Vec3 eulerDegrees, float duration) {
  Tween t = start(obj, Kind::LocalEuler, duration, "rotateLocalTo");
  if (Run* s = live(t)) s->to = Vec4(eulerDegrees, 0.f);
  return t;
}

Tween Tweens::rotateAroundLocalAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration) {
  Tween t = start(obj, Kind::AroundLocal, duration, "rotateAroundLocalAxis");
  if (Run* s = live(t)) s->to = Vec4(axis, deltaDegrees);
  return t;
}

Tween Tweens::rotateAroundWorldAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration) {
  Tween t = start(obj, Kind::AroundWorld, duration, "rotateAroundWorldAxis");
  if (Run* s = live(t)) s->to = Vec4(axis, deltaDegrees);
  return t;
}

Tween Tweens::scaleTo(SceneObject& obj, Vec3 target, float duration) {
  Tween t = start(obj, Kind::Scale, duration, "scaleTo");
  if (Run* s = live(t)) s->to = Vec4(target, 0.f);
  return t;
}

Tween Tweens::anchoredTo(SceneObject& obj, Vec2 target, float duration) {
  Tween t = start(obj, Kind::Anchored, duration, "anchoredTo");
  if (Run* s = live(t)) s->to = Vec4(target, 0.f, 0.f);
  return t;
}

Tween Tweens::colorTo(SceneObject& owner, InplaceFunction<Color()> get, InplaceFunction<void(Color)> set,
                      Color to, float duration) {
  if (!get || !set) {
    log::warning("Tweens::colorTo on '" + owner.path() +
                 "' needs both a getter and a setter; no tween started");
    return {};
  }
  Tween t = start(owner, Kind::Colour, duration, "colorTo");
  if (Run* s = live(t)) {
    s->to = Vec4(to.r, to.g, to.b, to.a);
    Callbacks& cb = callbacks_[static_cast<std::size_t>(t.index_)];
    cb.get = std::move(get);
    cb.set = std::move(set);
  }
  return t;
}

Tween Tweens::floatTo(SceneObject& owner, float from, float to, float duration,
                      InplaceFunction<void(float)> onStep) {
  Tween t = start(owner, Kind::Float, duration, "floatTo");
  if (Run* s = live(t)) {
    s->from.x = from;
    s->to.x = to;
    callbacks_[static_cast<std::size_t>(t.index_)].onStep = std::move(onStep);
  }
  return t;
}

// ---- queries
// -----------------------------------------------------------------------------------------------

bool Tweens::isTweening(const SceneObject& obj) const {
  return countOf(obj) > 0;
}

int Tweens::countOf(const SceneObject& obj) const {
  const ObjectId id = obj.id();
  if (id.slot >= objHead_.size()) return 0;
  int n = 0;
  for (int32_t i = objHead_[id.slot]; i >= 0; i = slots_[static_cast<std::size_t>(i)].objNext)
    if (slots_[static_cast<std::size_t>(i)].target == id) ++n;
  return n;
}

void Tweens::cancel(SceneObject& obj) {
  const ObjectId id = obj.id();
  if (id.slot >= objHead_.size()) return;
  int32_t i = objHead_[id.slot];
  while (i >= 0) {
    const int32_t next = slots_[static_cast<std::size_t>(i)].objNext;
    if (slots_[static_cast<std::size_t>(i)].target == id) freeSlot(i);
    i = next;
  }
}

void Tweens::cancelAll() {
  for (std::size_t k = 0; k < runs_.size(); ++k)
    if (runs_[k].slot >= 0) freeSlot(runs_[k].slot);
}

void Tweens::onObjectDestroyed(SceneObject& obj) {
  cancel(obj);
}

// ---- stepping
// ----------------------------------------------------------------------------------------------

void Tweens::onStage(FrameStage stage) {
  if (stage == FrameStage::Tweens && !engine_.gameClockStopped()) advance(engine_.time().deltaTime);
}

void Tweens::begin(Run& r, SceneObject& obj) {
  switch (r.kind) {
    case Kind::Position:
      r.from = Vec4(obj.position(), 0.f);
      break;
    case Kind::LocalPosition:
      r.from = Vec4(obj.localPosition(), 0.f);
      break;
    case Kind::PositionAxis:
      r.from.x = obj.position()[r.axis];
      break;
    case Kind::LocalPositionAxis:
      r.from.x = obj.localPosition()[r.axis];
      break;
    case Kind::Euler:
    case Kind::LocalEuler: {
      const Vec3 f = r.kind == Kind::Euler ? obj.eulerAngles() : obj.localEulerAngles();
      r.from = Vec4(f, 0.f);
      r.to = Vec4(nearestAngle(f.x, r.to.x), nearestAngle(f.y, r.to.y), nearestAngle(f.z, r.to.z), 0.f);
      break;
    }
    case Kind::AroundLocal:
      slots_[static_cast<std::size_t>(r.slot)].base = obj.localRotation();
      r.from = Vec4(0.f);
      break;
    case Kind::AroundWorld:
      slots_[static_cast<std::size_t>(r.slot)].base = obj.rotation();
      r.from = Vec4(0.f);
      break;
    case Kind::Scale:
      r.from = Vec4(obj.localScale(), 0.f);
      break;
    case Kind::Anchored: {
      const Vec2 a = obj.anchoredPosition();
      r.from = Vec4(a.x, a.y, 0.f, 0.f);
      break;
    }
    case Kind::AnchoredAxis:
      r.from.x = obj.anchoredPosition()[r.axis];
      break;
    case Kind::Colour:  // read through the getter by the step (it may do anything)
    case Kind::Float:
      break;
  }
}

void Tweens::apply(const Run& r, SceneObject& obj, float e) {
  switch (r.kind) {
    case Kind::Position:
      obj.setPosition(Vec3(mix4(r.from, r.to, e)));
      break;
    case Kind::LocalPosition:
      obj.setLocalPosition(Vec3(mix4(r.from, r.to, e)));
      break;
    case Kind::PositionAxis: {
      Vec3 p = obj.position();
      p[r.axis] = mix4(r.from, r.to, e).x;
      obj.setPosition(p);
      break;
    }
    case Kind::LocalPositionAxis: {
      Vec3 p = obj.localPosition();
      p[r.axis] = mix4(r.from, r.to, e).x;
      obj.setLocalPosition(p);
      break;
    }
    case Kind::Euler:
      obj.setEulerAngles(Vec3(mix4(r.from, r.to, e)));
      break;
    case Kind::LocalEuler:
      obj.setLocalEulerAngles(Vec3(mix4(r.from, r.to, e)));
      break;
    case Kind::AroundLocal:
      obj.setLocalRotation(slots_[static_cast<std::size_t>(r.slot)].base *
                           quatAngleAxis(r.to.w * e, Vec3(r.to)));
      break;
    case Kind::AroundWorld: {
      Slot& slot = slots_[static_cast<std::size_t>(r.slot)];
      const Quat world = quatAngleAxis(r.to.w * e, Vec3(r.to)) * slot.base;
      const SceneObject* parent = obj.parent();
      if (!parent) {
        obj.setRotation(world);
        break;
      }
      // What setRotation works out, with the parent's part kept: a clean parent of the same pose version
      // has had no rotation of its own or of its parents changed since.
      if (!(slot.parentSeen == parent->id()) || parent->poseChanged(slot.parentVersion)) {
        slot.parentInverse = glm::inverse(parent->rotation());
        slot.parentSeen = parent->id();
        slot.parentVersion = parent->poseVersion();
      }
      obj.setLocalRotation(slot.parentInverse * world);
      break;
    }
    case Kind::Scale:
      obj.setLocalScale(Vec3(mix4(r.from, r.to, e)));
      break;
    case Kind::Anchored: {
      const Vec4 v = mix4(r.from, r.to, e);
      obj.setAnchoredPosition(Vec2(v.x, v.y));
      break;
    }
    case Kind::AnchoredAxis: {
      Vec2 a = obj.anchoredPosition();
      a[r.axis] = mix4(r.from, r.to, e).x;
      obj.setAnchoredPosition(a);
      break;
    }
    case Kind::Colour:  // written through the setter by the step
    case Kind::Float:
      break;
  }
}

void Tweens::clockStep(const Run& r, float elapsed, Step& st) {
  bool legDone = elapsed >= r.duration - kTimeEpsilon;
  uint32_t legs = 0;
  if (legDone && r.legsLeft != 0) {
    // Next leg of a ping-pong, carrying the leftover: a frame longer than a leg passes whole legs too (as
    // many as are left), so the tween is in the leg its time falls in at any frame rate.
    float over = elapsed - r.duration;
    over = over > 0.f ? over : 0.f;
    legs = 1;
    if (r.duration > 0.f && over >= r.duration) {
      const float whole = std::floor(over / r.duration);
      uint32_t more = whole < 1e6f ? static_cast<uint32_t>(whole) : 1000000u;
      if (r.legsLeft > 0 && more > static_cast<uint32_t>(r.legsLeft) - 1u)
        more = static_cast<uint32_t>(r.legsLeft) - 1u;
      legs += more;
      over -= static_cast<float>(more) * r.duration;
    }
    elapsed = over < r.duration ? over : r.duration;
    legDone = false;
  }
  float t = legDone ? 1.f : (r.duration > 0.f ? elapsed / r.duration : 1.f);
  if (t > 1.f) t = 1.f;
  // The way back retraces the curve: 1 - t there (as -t + 1, the same bits), t itself (as t + 0) on the
  // way there; looked up rather than branched on, as legs turn at scattered times.
  constexpr float kScale[] = {1.f, -1.f}, kOffset[] = {0.f, 1.f};
  const auto back = static_cast<std::size_t>((static_cast<uint32_t>(r.leg) + legs) & 1u);
  st.elapsed = elapsed;
  st.value = t * kScale[back] + kOffset[back];
  st.ease = r.ease;
  st.legs = legs;
  st.legDone = legDone;
}

void Tweens::commit(Run& r, const Step& st) {
  r.elapsed = st.elapsed;
  if (st.legs > 0) {
    r.leg += static_cast<decltype(r.leg)>(st.legs);
    if (r.legsLeft > 0) r.legsLeft -= static_cast<decltype(r.legsLeft)>(st.legs);
  }
}

namespace {

/// The curve of one kind over a group of prepared steps: one loop per curve, the curve's code inlined.
template <Ease E, class StepT>
void evaluateGroup(StepT* steps, const int32_t* places, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    StepT& st = steps[places[k]];
    st.value = curves::evaluate(E, st.value);
  }
}

template <class StepT, std::size_t... I>
constexpr auto groupTable(std::index_sequence<I...>) {
  using Fn = void (*)(StepT*, const int32_t*, int32_t);
  return std::array<Fn, sizeof...(I)>{&evaluateGroup<static_cast<Ease>(I), StepT>...};
}

}  // namespace

void Tweens::prepareSteps(float dt) {
  // The clocks of the running tweens, then their curves, a curve at a time: no user code runs here, so
  // this is what the in-order walk would work out, unless an action there changes a tween's curve or
  // loops first (`touched`), which sends that one through the full step.
  constexpr auto kCurves = static_cast<std::size_t>(Ease::Count);
  const Run* runs = runs_.data();
  Step* steps = steps_.data();
  int32_t* running = running_.data();
  int32_t* byCurve = byCurve_.data();
  std::array<int32_t, kCurves + 1> start{};
  int32_t n = 0;
  for (int32_t k = 0, end = passEnd_; k < end; ++k) {
    const Run& r = runs[k];
    if (r.slot < 0 || r.state != State::Running) continue;
    clockStep(r, r.elapsed + dt, steps[k]);
    running[n++] = k;
    ++start[static_cast<std::size_t>(r.ease) + 1];
  }
  for (std::size_t c = 1; c <= kCurves; ++c) start[c] += start[c - 1];
  std::array<int32_t, kCurves> fill{};
  for (std::size_t c = 0; c < kCurves; ++c) fill[c] = start[c];
  for (int32_t k = 0; k < n; ++k) {
    const int32_t place = running[k];
    byCurve[fill[static_cast<std::size_t>(steps[place].ease)]++] = place;
  }
  static constexpr auto kGroups = groupTable<Step>(std::make_index_sequence<kCurves>());
  for (std::size_t c = 0; c < kCurves; ++c)
    if (start[c + 1] > start[c]) kGroups[c](steps, byCurve + start[c], start[c + 1] - start[c]);
}

int32_t Tweens::stepRun(int32_t at, float dt, bool prepared) {
  Run* r = &runs_[static_cast<std::size_t>(at)];
  const int32_t si = r->slot;
  const Slot& slot = slots_[static_cast<std::size_t>(si)];
  SceneObject* obj = engine_.resolve(r->target);
  if (!obj) {  // destroyed without notice (cannot happen through the engine); drop it quietly
    freeSlot(si);
    return -1;
  }
  Callbacks& cb = callbacks_[static_cast<std::size_t>(si)];
  const uint32_t gen = slot.generation;
  // After a colour getter, a colour setter or a step action (which may start, cancel or re-aim any
  // tween): whether this one is still alive, and where its entry is now.
  auto stillAlive = [&] {
    if (!slot.alive || slot.generation != gen) return false;
    r = &runs_[static_cast<std::size_t>(slot.run)];
    return true;
  };
  Step st;
  if (prepared) {
    st = steps_[static_cast<std::size_t>(at)];
  } else {
    float elapsed = r->elapsed + dt;
    if (r->state == State::Waiting) {
      r->delayLeft -= dt;
      if (r->delayLeft > kTimeEpsilon) return at;
      const float leftover = -r->delayLeft;
      r->state = State::Running;
      if (r->kind == Kind::Colour) {
        const Color c = cb.get();
        if (!stillAlive()) return -1;
        r->from = Vec4(c.r, c.g, c.b, c.a);
      } else {
        begin(*r, *obj);
      }
      elapsed = leftover > 0.f ? leftover : 0.f;
    }
    clockStep(*r, elapsed, st);
    st.value = curves::evaluate(r->ease, st.value);
  }
  commit(*r, st);
  const float e = st.value;
  if (r->kind == Kind::Colour) {
    const Vec4 v = mix4(r->from, r->to, e);
    cb.set(Color(v.x, v.y, v.z, v.w));
    if (!stillAlive()) return -1;
  } else if (r->kind == Kind::Float) {
    if (cb.onStep) {
      cb.onStep(mix4(r->from, r->to, e).x);
      if (!stillAlive()) return -1;  // the step action cancelled it
    }
  } else {
    apply(*r, *obj, e);
  }
  if (!st.legDone) return slot.run;
  finish(si);
  return -1;
}

void Tweens::finish(int32_t slot) {
  Action done = std::move(callbacks_[static_cast<std::size_t>(slot)].onComplete);
  freeSlot(slot);
  if (done) done();
}

void Tweens::advance(float dt) {
  assert(!stepping_ && "Tweens::advance: called from inside a tween's own action");
  if (stepping_) return;
  // One walk steps the tweens in start order and closes the gaps of ended ones behind it. Tweens
  // started during the walk (by completion and step actions) join behind passEnd_ and wait for the
  // next pass.
  stepping_ = true;
  ++pass_;
  readAt_ = writeAt_ = 0;
  passEnd_ = static_cast<int32_t>(runs_.size());
  prepareSteps(dt);
  prepared_ = true;
  while (readAt_ < passEnd_) {
    Run& r = runs_[static_cast<std::size_t>(readAt_)];
    bool kept = false;
    if (r.slot < 0) {
      // an ended tween's gap
    } else if (r.state != State::Running || r.touched == pass_ || !prepared_ || callsOut(r.kind)) {
      kept = stepRun(readAt_, dt, prepared_ && r.state == State::Running && r.touched != pass_) >= 0;
    } else if (SceneObject* obj = engine_.resolve(r.target)) {
      // The common case, a running transform tween as prepared: no user code until its completion.
      const Step& st = steps_[static_cast<std::size_t>(readAt_)];
      commit(r, st);
      apply(r, *obj, st.value);
      if (st.legDone)
        finish(r.slot);
      else
        kept = true;
    } else {
      freeSlot(r.slot);  // destroyed without notice (cannot happen through the engine); drop it quietly
    }
    if (kept) {
      if (writeAt_ != readAt_) {
        Run& to = runs_[static_cast<std::size_t>(writeAt_)];
        Run& from = runs_[static_cast<std::size_t>(readAt_)];
        to = from;
        from.slot = -1;
        slots_[static_cast<std::size_t>(to.slot)].run = writeAt_;
      }
      ++writeAt_;
    }
    ++readAt_;
  }
  stepping_ = false;
  for (auto k = static_cast<std::size_t>(passEnd_); k < runs_.size(); ++k) {
    if (runs_[k].slot < 0) continue;
    if (static_cast<std::size_t>(writeAt_) != k) {
      runs_[static_cast<std::size_t>(writeAt_)] = runs_[k];
      slots_[static_cast<std::size_t>(runs_[k].slot)].run = writeAt_;
    }
    ++writeAt_;
  }
  runs_.resize(static_cast<std::size_t>(writeAt_));
}

}  // namespace platform
