#include "platform/tween/Tweens.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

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

inline float cleanDuration(float d) { return d > 0.f ? d : 0.f; }  // negative and NaN: instant

}  // namespace

// ---- Tween handle ----------------------------------------------------------------------------------------

bool Tween::alive() const { return sys_ && sys_->live(*this) != nullptr; }

void Tween::cancel() {
  if (sys_ && sys_->live(*this)) sys_->freeSlot(index_);
}

Tween& Tween::ease(Ease e) {
  if (auto* s = sys_ ? sys_->live(*this) : nullptr) s->ease = e < Ease::Count ? e : Ease::Linear;
  return *this;
}

Tween& Tween::delay(float seconds) {
  if (auto* s = sys_ ? sys_->live(*this) : nullptr)
    if (s->state == Tweens::State::Waiting) s->delayLeft = seconds > 0.f ? seconds : 0.f;
  return *this;
}

Tween& Tween::pingPong(int loops) {
  if (auto* s = sys_ ? sys_->live(*this) : nullptr) {
    if (loops < 0)
      s->legsLeft = -1;
    else
      s->legsLeft = loops * 2 - 1 - s->leg < 0 ? 0 : loops * 2 - 1 - s->leg;
  }
  return *this;
}

Tween& Tween::onComplete(Action action) {
  if (sys_ && sys_->live(*this)) sys_->callbacks_[static_cast<std::size_t>(index_)].onComplete = std::move(action);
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
  for (int i = 0; i < capacity; ++i) slots_[static_cast<std::size_t>(i)].next = i + 1 < capacity ? i + 1 : -1;
  freeHead_ = capacity > 0 ? 0 : -1;
  liveHead_ = liveTail_ = iterNext_ = -1;
  live_ = 0;
}

bool Tweens::setCapacity(int capacity) {
  if (capacity <= 0) {
    log::warning("Tweens::setCapacity(" + std::to_string(capacity) + "): the capacity must be positive; kept " +
                 std::to_string(this->capacity()));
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

Tweens::Slot* Tweens::live(const Tween& t) {
  if (t.index_ < 0 || t.index_ >= capacity()) return nullptr;
  Slot& s = slots_[static_cast<std::size_t>(t.index_)];
  return (s.state != State::Free && s.generation == t.generation_) ? &s : nullptr;
}

Tween Tweens::start(SceneObject& obj, Kind kind, float duration, const char* what) {
  if (engine_.resolve(obj.id()) != &obj) {
    log::warning(std::string("Tweens::") + what + ": the object is destroyed; no tween started");
    return {};
  }
  if (freeHead_ < 0) {
    log::warning(std::string("Tweens::") + what + " on '" + obj.path() + "' refused: the tween pool is full (" +
                 std::to_string(capacity()) + " tweens)");
    return {};
  }
  const int32_t i = freeHead_;
  Slot& s = slots_[static_cast<std::size_t>(i)];
  freeHead_ = s.next;
  const uint32_t gen = s.generation;
  s = Slot{};
  s.generation = gen;
  s.stamp = pass_;
  s.target = obj.id();
  s.kind = kind;
  s.state = State::Waiting;
  s.duration = cleanDuration(duration);
  // Live list, in start order.
  s.prev = liveTail_;
  s.next = -1;
  if (liveTail_ >= 0)
    slots_[static_cast<std::size_t>(liveTail_)].next = i;
  else
    liveHead_ = i;
  liveTail_ = i;
  // The object's own list, reached through its id slot.
  const uint32_t os = obj.id().slot;
  if (os >= objHead_.size()) objHead_.resize(os + 1 + os / 2, -1);  // only when the engine grows its slots
  s.objPrev = -1;
  s.objNext = objHead_[os];
  if (s.objNext >= 0) slots_[static_cast<std::size_t>(s.objNext)].objPrev = i;
  objHead_[os] = i;
  ++live_;
  return Tween(this, i, gen);
}

void Tweens::freeSlot(int32_t i) {
  Slot& s = slots_[static_cast<std::size_t>(i)];
  if (s.state == State::Free) return;
  if (iterNext_ == i) iterNext_ = s.next;
  if (s.prev >= 0)
    slots_[static_cast<std::size_t>(s.prev)].next = s.next;
  else
    liveHead_ = s.next;
  if (s.next >= 0)
    slots_[static_cast<std::size_t>(s.next)].prev = s.prev;
  else
    liveTail_ = s.prev;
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
  s.state = State::Free;
  ++s.generation;
  s.prev = s.objPrev = s.objNext = -1;
  s.next = freeHead_;
  freeHead_ = i;
  --live_;
}

// ---- builders ----------------------------------------------------------------------------------------------

Tween Tweens::moveTo(SceneObject& obj, Vec3 worldTarget, float duration) {
  Tween t = start(obj, Kind::Position, duration, "moveTo");
  if (Slot* s = live(t)) s->to = Vec4(worldTarget, 0.f);
  return t;
}

Tween Tweens::moveLocalTo(SceneObject& obj, Vec3 localTarget, float duration) {
  Tween t = start(obj, Kind::LocalPosition, duration, "moveLocalTo");
  if (Slot* s = live(t)) s->to = Vec4(localTarget, 0.f);
  return t;
}

#define SKILLET_AXIS_TWEEN(fn, kind, ax)                             \
  Tween Tweens::fn(SceneObject& obj, float target, float duration) { \
    Tween t = start(obj, Kind::kind, duration, #fn);                 \
    if (Slot* s = live(t)) {                                         \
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
  if (Slot* s = live(t)) s->to = Vec4(eulerDegrees, 0.f);
  return t;
}

Tween Tweens::rotateLocalTo(SceneObject& obj, Vec3 eulerDegrees, float duration) {
  Tween t = start(obj, Kind::LocalEuler, duration, "rotateLocalTo");
  if (Slot* s = live(t)) s->to = Vec4(eulerDegrees, 0.f);
  return t;
}

Tween Tweens::rotateAroundLocalAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration) {
  Tween t = start(obj, Kind::AroundLocal, duration, "rotateAroundLocalAxis");
  if (Slot* s = live(t)) s->to = Vec4(axis, deltaDegrees);
  return t;
}

Tween Tweens::rotateAroundWorldAxis(SceneObject& obj, Vec3 axis, float deltaDegrees, float duration) {
  Tween t = start(obj, Kind::AroundWorld, duration, "rotateAroundWorldAxis");
  if (Slot* s = live(t)) s->to = Vec4(axis, deltaDegrees);
  return t;
}

Tween Tweens::scaleTo(SceneObject& obj, Vec3 target, float duration) {
  Tween t = start(obj, Kind::Scale, duration, "scaleTo");
  if (Slot* s = live(t)) s->to = Vec4(target, 0.f);
  return t;
}

Tween Tweens::anchoredTo(SceneObject& obj, Vec2 target, float duration) {
  Tween t = start(obj, Kind::Anchored, duration, "anchoredTo");
  if (Slot* s = live(t)) s->to = Vec4(target, 0.f, 0.f);
  return t;
}

Tween Tweens::colorTo(SceneObject& owner, InplaceFunction<Color()> get, InplaceFunction<void(Color)> set, Color to,
                      float duration) {
  if (!get || !set) {
    log::warning("Tweens::colorTo on '" + owner.path() + "' needs both a getter and a setter; no tween started");
    return {};
  }
  Tween t = start(owner, Kind::Colour, duration, "colorTo");
  if (Slot* s = live(t)) {
    s->to = Vec4(to.r, to.g, to.b, to.a);
    Callbacks& cb = callbacks_[static_cast<std::size_t>(t.index_)];
    cb.get = std::move(get);
    cb.set = std::move(set);
  }
  return t;
}

Tween Tweens::floatTo(SceneObject& owner, float from, float to, float duration, InplaceFunction<void(float)> onStep) {
  Tween t = start(owner, Kind::Float, duration, "floatTo");
  if (Slot* s = live(t)) {
    s->from.x = from;
    s->to.x = to;
    callbacks_[static_cast<std::size_t>(t.index_)].onStep = std::move(onStep);
  }
  return t;
}

// ---- queries -----------------------------------------------------------------------------------------------

bool Tweens::isTweening(const SceneObject& obj) const { return countOf(obj) > 0; }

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
  while (liveHead_ >= 0) freeSlot(liveHead_);
}

void Tweens::onObjectDestroyed(SceneObject& obj) { cancel(obj); }

// ---- stepping ----------------------------------------------------------------------------------------------

void Tweens::onStage(FrameStage stage) {
  if (stage == FrameStage::Tweens) advance(engine_.time().deltaTime);
}

void Tweens::begin(Slot& s, SceneObject& obj, Callbacks& cb) {
  switch (s.kind) {
    case Kind::Position:
      s.from = Vec4(obj.position(), 0.f);
      break;
    case Kind::LocalPosition:
      s.from = Vec4(obj.localPosition(), 0.f);
      break;
    case Kind::PositionAxis:
      s.from.x = obj.position()[s.axis];
      break;
    case Kind::LocalPositionAxis:
      s.from.x = obj.localPosition()[s.axis];
      break;
    case Kind::Euler:
    case Kind::LocalEuler: {
      const Vec3 f = s.kind == Kind::Euler ? obj.eulerAngles() : obj.localEulerAngles();
      s.from = Vec4(f, 0.f);
      s.to = Vec4(nearestAngle(f.x, s.to.x), nearestAngle(f.y, s.to.y), nearestAngle(f.z, s.to.z), 0.f);
      break;
    }
    case Kind::AroundLocal:
      s.base = obj.localRotation();
      s.from = Vec4(0.f);
      break;
    case Kind::AroundWorld:
      s.base = obj.rotation();
      s.from = Vec4(0.f);
      break;
    case Kind::Scale:
      s.from = Vec4(obj.localScale(), 0.f);
      break;
    case Kind::Anchored: {
      const Vec2 a = obj.anchoredPosition();
      s.from = Vec4(a.x, a.y, 0.f, 0.f);
      break;
    }
    case Kind::AnchoredAxis:
      s.from.x = obj.anchoredPosition()[s.axis];
      break;
    case Kind::Colour: {
      const Color c = cb.get();
      s.from = Vec4(c.r, c.g, c.b, c.a);
      break;
    }
    case Kind::Float:
      break;
  }
}

void Tweens::apply(Slot& s, SceneObject& obj, Callbacks& cb, float e) {
  switch (s.kind) {
    case Kind::Position:
      obj.setPosition(Vec3(mix4(s.from, s.to, e)));
      break;
    case Kind::LocalPosition:
      obj.setLocalPosition(Vec3(mix4(s.from, s.to, e)));
      break;
    case Kind::PositionAxis: {
      Vec3 p = obj.position();
      p[s.axis] = mix4(s.from, s.to, e).x;
      obj.setPosition(p);
      break;
    }
    case Kind::LocalPositionAxis: {
      Vec3 p = obj.localPosition();
      p[s.axis] = mix4(s.from, s.to, e).x;
      obj.setLocalPosition(p);
      break;
    }
    case Kind::Euler:
      obj.setEulerAngles(Vec3(mix4(s.from, s.to, e)));
      break;
    case Kind::LocalEuler:
      obj.setLocalEulerAngles(Vec3(mix4(s.from, s.to, e)));
      break;
    case Kind::AroundLocal:
      obj.setLocalRotation(s.base * quatAngleAxis(s.to.w * e, Vec3(s.to)));
      break;
    case Kind::AroundWorld:
      obj.setRotation(quatAngleAxis(s.to.w * e, Vec3(s.to)) * s.base);
      break;
    case Kind::Scale:
      obj.setLocalScale(Vec3(mix4(s.from, s.to, e)));
      break;
    case Kind::Anchored: {
      const Vec4 v = mix4(s.from, s.to, e);
      obj.setAnchoredPosition(Vec2(v.x, v.y));
      break;
    }
    case Kind::AnchoredAxis: {
      Vec2 a = obj.anchoredPosition();
      a[s.axis] = mix4(s.from, s.to, e).x;
      obj.setAnchoredPosition(a);
      break;
    }
    case Kind::Colour: {
      const Vec4 v = mix4(s.from, s.to, e);
      cb.set(Color(v.x, v.y, v.z, v.w));
      break;
    }
    case Kind::Float:
      if (cb.onStep) cb.onStep(mix4(s.from, s.to, e).x);
      break;
  }
}

void Tweens::stepOne(int32_t i, float dt) {
  Slot& s = slots_[static_cast<std::size_t>(i)];
  SceneObject* obj = engine_.resolve(s.target);
  if (!obj) {  // destroyed without notice (cannot happen through the engine); drop it quietly
    freeSlot(i);
    return;
  }
  Callbacks& cb = callbacks_[static_cast<std::size_t>(i)];
  const uint32_t gen = s.generation;
  if (s.state == State::Waiting) {
    s.delayLeft -= dt;
    if (s.delayLeft > kTimeEpsilon) return;
    const float leftover = -s.delayLeft;
    s.state = State::Running;
    begin(s, *obj, cb);  // a colour getter may do anything; the slot is checked again below
    if (s.generation != gen || s.state == State::Free) return;
    s.elapsed = leftover > 0.f ? leftover : 0.f;
  } else {
    s.elapsed += dt;
  }

  bool legDone = s.elapsed >= s.duration - kTimeEpsilon;
  if (legDone && s.legsLeft != 0) {
    // Next leg of a ping-pong: carry the leftover (at most one leg a frame).
    float over = s.elapsed - s.duration;
    over = over > 0.f ? (over < s.duration ? over : s.duration) : 0.f;
    ++s.leg;
    if (s.legsLeft > 0) --s.legsLeft;
    s.elapsed = over;
    legDone = false;
  }
  float t = legDone ? 1.f : (s.duration > 0.f ? s.elapsed / s.duration : 1.f);
  if (t > 1.f) t = 1.f;
  const bool back = (s.leg & 1) != 0;
  const float e = ease(s.ease, back ? 1.f - t : t);
  apply(s, *obj, cb, e);
  if (!legDone) return;
  if (s.generation != gen || s.state == State::Free) return;  // the step action cancelled it
  Action done = std::move(cb.onComplete);
  freeSlot(i);
  if (done) done();
}

void Tweens::advance(float dt) {
  // Tweens started during this pass (by completion actions) carry this pass's stamp and wait for the next.
  ++pass_;
  int32_t i = liveHead_;
  while (i >= 0) {
    iterNext_ = slots_[static_cast<std::size_t>(i)].next;
    if (slots_[static_cast<std::size_t>(i)].stamp != pass_) stepOne(i, dt);
    i = iterNext_;
  }
  iterNext_ = -1;
}

}  // namespace platform
