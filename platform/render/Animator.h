#pragma once
// Small authored clips on an object's local pose (the diners' "clap"), started by named triggers.
//
// A clip has tracks, each moving one object of the animator's subtree (path "" = the animator's own
// object, "ArmL/Hand" = a descendant) through keyframes of local position, rotation (Euler degrees) and
// scale, linearly between keys; and events, each calling bound operations when the clip's time passes
// it. A relative track adds its keys to the pose the object had when the clip started. A clip that does
// not loop holds its last key when it ends and the animator returns to its default state.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace platform {

struct AnimationKey : Reflected {
  SKILLET_RECORD(AnimationKey)
  float time = 0.f;  ///< seconds from the clip's start
  Vec3 position{0, 0, 0};
  Vec3 euler{0, 0, 0};  ///< degrees
  Vec3 scale{1, 1, 1};
};

struct AnimationTrack : Reflected {
  SKILLET_RECORD(AnimationTrack)
  std::string path;  ///< "" = the animator's object
  bool relative = false;
  std::vector<AnimationKey> keys;  ///< in time order
};

struct AnimationEvent : Reflected {
  SKILLET_RECORD(AnimationEvent)
  float time = 0.f;
  OperationList operations;
};

struct AnimationClip : Reflected {
  SKILLET_RECORD(AnimationClip)
  std::string name;
  std::string trigger;  ///< setTrigger(trigger) plays this clip
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
  /// Time of the last key or event, seconds.
  float length() const;
};

class Animator : public Component {
  SKILLET_COMPONENT(Animator)

 public:
  Animator() = default;
  /// A copy takes the clips and settings; it starts in its default state.
  Animator(const Animator& other);

  std::vector<AnimationClip> clips;
  /// Multiplies the clip time step.
  float speed = 1.f;
  /// State name reported while no clip plays.
  std::string defaultState = "Idle";

  /// Plays, from its start, the clip bound to the trigger; an unknown trigger logs a warning naming
  /// the object and the trigger.
  void setTrigger(std::string_view trigger);
  /// Plays a clip by its name; false (and a warning) when there is none.
  bool play(std::string_view clipName);
  /// Stops the clip where it is.
  void stop();
  bool isPlaying() const { return playing_ >= 0; }
  /// Name of the playing clip, or defaultState.
  std::string_view currentState() const;
  /// Seconds into the playing clip (0 when none).
  float clipTime() const { return playing_ >= 0 ? time_ : 0.f; }

  /// Advances the playing clip by `dt` seconds; the render world calls it in the Update stage.
  void advance(float dt);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  struct TrackState {
    ObjectRef target;
    Vec3 startPosition{0, 0, 0};
    Quat startRotation{1, 0, 0, 0};
    Vec3 startScale{1, 1, 1};
  };
  void startClip(int index);
  void applyPose(const AnimationClip& clip, float t);
  /// Fires events with from < time <= to; false when an event stopped or replaced the clip.
  bool fireEvents(int clipIndex, float from, float to);

  int playing_ = -1;
  float time_ = 0.f;
  float length_ = 0.f;
  bool firstStep_ = false;
  std::vector<TrackState> tracks_;
};

}  // namespace platform
