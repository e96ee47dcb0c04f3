/*
 * Plays keyframed clips on the local poses of an object and its descendants. Both setTrigger() and
 * play() look up a clip and pass its index to startClip(), which resolves the track targets,
 * records their starting pose and rewinds the clock. Each advance() then moves the clock, writes
 * the interpolated pose and fires the events the step passed. Handlers may call back into the
 * animator, so the code stores its clock before firing and checks afterwards that the same clip
 * still plays. The staticType() functions describe the authored fields for reflection.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"

namespace platform {

const TypeInfo& AnimationKey::staticType() {
  // Built on the first call; later calls return the same object.
  static const TypeInfo info = TypeBuilder<AnimationKey>("AnimationKey")
                                   .SKILLET_FIELD(AnimationKey, time)
                                   .SKILLET_FIELD(AnimationKey, position)
                                   .SKILLET_FIELD(AnimationKey, euler)
                                   .SKILLET_FIELD(AnimationKey, scale)
                                   .build();
  return info;
}

const TypeInfo& AnimationTrack::staticType() {
  static const TypeInfo info = TypeBuilder<AnimationTrack>("AnimationTrack")
                                   .SKILLET_FIELD(AnimationTrack, path)
                                   .SKILLET_FIELD(AnimationTrack, relative)
                                   .SKILLET_FIELD(AnimationTrack, keys)
                                   .build();
  return info;
}

const TypeInfo& AnimationEvent::staticType() {
  static const TypeInfo info = TypeBuilder<AnimationEvent>("AnimationEvent")
                                   .SKILLET_FIELD(AnimationEvent, time)
                                   .SKILLET_FIELD(AnimationEvent, operations)
                                   .build();
  return info;
}

const TypeInfo& AnimationClip::staticType() {
  static const TypeInfo info = TypeBuilder<AnimationClip>("AnimationClip")
                                   .SKILLET_FIELD(AnimationClip, name)
                                   .SKILLET_FIELD(AnimationClip, trigger)
                                   .SKILLET_FIELD(AnimationClip, loop)
                                   .SKILLET_FIELD(AnimationClip, tracks)
                                   .SKILLET_FIELD(AnimationClip, events)
                                   .build();
  return info;
}

// Events count as well as keys: with the last key at 0.8 and an event at 1.2 the length is 1.2,
// and the pose holds its last key in between. An empty clip gives 0.
float AnimationClip::length() const {
  float len = 0.f;
  for (const AnimationTrack& t : tracks)
    for (const AnimationKey& k : t.keys) len = std::max(len, k.time);
  for (const AnimationEvent& e : events) len = std::max(len, e.time);
  return len;
}

const TypeInfo& Animator::staticType() {
  // Lists just the authored settings; the playback state is left out.
  static const TypeInfo info = TypeBuilder<Animator>("Animator")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Animator, clips)
                                   .SKILLET_FIELD(Animator, speed)
                                   .SKILLET_FIELD(Animator, defaultState)
                                   .build();
  return info;
}

// Leaves the playback members at their defaults, because tracks_ refers to objects that the source
// animator moves.
Animator::Animator(const Animator& o) : Component(o), clips(o.clips), speed(o.speed), defaultState(o.defaultState) {}

// Reserves for the clip with the most tracks, so startClip() can refill tracks_ without allocating
// while the clips stay as they are.
void Animator::awake() {
  std::size_t most = 0;
  for (const AnimationClip& c : clips) most = std::max(most, c.tracks.size());
  tracks_.reserve(most);
}

void Animator::onEnable() { RenderWorld::of(object().engine()).add(this); }

void Animator::onDisable() {
  RenderWorld::of(object().engine()).remove(this);
  stop();
}

// The view points into the clip's name or defaultState, so it lasts only as long as that string is
// unchanged.
std::string_view Animator::currentState() const {
  return playing_ >= 0 ? std::string_view(clips[static_cast<std::size_t>(playing_)].name)
                       : std::string_view(defaultState);
}

// The first clip with a matching trigger wins when several share it.
void Animator::setTrigger(std::string_view trigger) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].trigger == trigger) {
      startClip(static_cast<int>(i));
      return;
    }
  log::warning("Animator on '" + object().path() + "' has no clip for the trigger '" + std::string(trigger) + "'");
}

bool Animator::play(std::string_view clipName) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clipName) {
      startClip(static_cast<int>(i));
      return true;
    }
  log::warning("Animator on '" + object().path() + "' has no clip '" + std::string(clipName) + "'");
  return false;
}

void Animator::stop() {
  playing_ = -1;
  time_ = 0.f;
}

void Animator::startClip(int index) {
  const AnimationClip& clip = clips[static_cast<std::size_t>(index)];
  tracks_.clear();
  for (const AnimationTrack& track : clip.tracks) {
    TrackState s;
    SceneObject* target = track.path.empty() ? &object() : object().findChild(track.path);
    if (!target)
      log::warning("Animator on '" + object().path() + "', clip '" + clip.name + "': no child '" + track.path + "'");
    else {
      s.target = target;
      s.startPosition = target->localPosition();
      s.startRotation = target->localRotation();
      s.startScale = target->localScale();
    }
    // Pushed even when the child was not found, since applyPose() pairs tracks with states by
    // index; the empty target makes it skip that track.
    tracks_.push_back(s);
  }
  playing_ = index;
  time_ = 0.f;
  length_ = clip.length();
  firstStep_ = true;
}

void Animator::applyPose(const AnimationClip& clip, float t) {
  for (std::size_t i = 0; i < clip.tracks.size() && i < tracks_.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    SceneObject* target = tracks_[i].target.get();
    if (!target || track.keys.empty()) continue;
    // The two keys around t (keys are in time order).
    std::size_t b = 0;
    while (b < track.keys.size() && track.keys[b].time < t) ++b;
    // With keys at 0, 0.5 and 1, t = 0.75 gives b = 2, so k0 is at 0.5, k1 at 1 and u = 0.5.
    // Before the first key or after the last, both are the same key and u stays 0, which holds
    // that key and avoids dividing by zero.
    const AnimationKey& k1 = track.keys[std::min(b, track.keys.size() - 1)];
    const AnimationKey& k0 = track.keys[b == 0 ? 0 : b - 1];
    float u = 0.f;
    if (k1.time > k0.time) u = std::clamp((t - k0.time) / (k1.time - k0.time), 0.f, 1.f);
    const Vec3 pos = k0.position + (k1.position - k0.position) * u;
    // Slerp takes the shorter way round: keys at 0 and 270 degrees about one axis turn 90 degrees
    // backwards.
    const Quat rot = glm::slerp(quatFromEuler(k0.euler), quatFromEuler(k1.euler), u);
    const Vec3 scl = k0.scale + (k1.scale - k0.scale) * u;
    const TrackState& s = tracks_[i];
    if (track.relative) {
      target->setLocalPosition(s.startPosition + pos);
      // The offset rotation is multiplied on the right, so it turns about the object's own
      // starting axes.
      target->setLocalRotation(s.startRotation * rot);
      target->setLocalScale(s.startScale * scl);
    } else {
      target->setLocalPosition(pos);
      target->setLocalRotation(rot);
      target->setLocalScale(scl);
    }
  }
}

bool Animator::fireEvents(int clipIndex, float from, float to) {
  const AnimationClip& clip = clips[static_cast<std::size_t>(clipIndex)];
  for (const AnimationEvent& e : clip.events) {
    // Open at the start and closed at the end, so an event on the boundary of two steps fires in
    // just the first.
    if (e.time > from && e.time <= to) {
      e.operations.invoke();
      // An event may start another clip, stop this one or disable the animator.
      if (playing_ != clipIndex) return false;
    }
  }
  return true;
}

void Animator::advance(float dt) {
  if (playing_ < 0) return;
  const int index = playing_;
  const AnimationClip& clip = clips[static_cast<std::size_t>(index)];
  // A negative speed counts as 0: clips never run backwards.
  const float step = dt * std::max(speed, 0.f);
  // Events at time 0 fire on the clip's first step.
  float from = firstStep_ ? -1.f : time_;
  firstStep_ = false;
  float to = time_ + step;
  // A looping clip of length 0 takes the non-looping path below, as the lap loop would never end.
  if (clip.loop && length_ > 0.f) {
    // With length 1, time 0.9 and step 0.3, events in (0.9, 1] fire first, then to becomes 0.2 and
    // the new lap fires those up to 0.2.
    while (to > length_) {
      if (!fireEvents(index, from, length_)) return;
      to -= length_;
      from = -1.f;  // the next lap starts at 0, events at 0 included
    }
    time_ = to;
    applyPose(clip, time_);
    fireEvents(index, from, to);
    return;
  }
  if (to >= length_) {
    time_ = length_;
    applyPose(clip, length_);
    // The clip still counts as playing while its last events fire. If one starts another clip,
    // returning here keeps the reset below from stopping it.
    if (!fireEvents(index, from, length_)) return;
    playing_ = -1;
    time_ = 0.f;
    return;
  }
  time_ = to;
  applyPose(clip, time_);
  fireEvents(index, from, to);
}

}  // namespace platform
