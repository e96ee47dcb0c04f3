/*
 * Plays one clip on a two-object diner by stepping the engine in fixed 0.05 s frames, and compares
 * poses, state and event count with values worked out from the keys. The fixture's body track sets
 * the scale outright, while its hand track adds to the position the hand had when the trigger
 * fired. A test sets a trigger, steps some frames and reads the objects back.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"

using namespace platform;

namespace {
// Counts animation-event calls.
class ClapCounter : public Component {
  SKILLET_COMPONENT(ClapCounter)
 public:
  int claps = 0;
  void Clapped() { ++claps; }
};
// The clip's event names its component and operation as strings, so the names registered here must
// match the binding made in Diner.
const TypeInfo& ClapCounter::staticType() {
  static const TypeInfo info =
      TypeBuilder<ClapCounter>("ClapCounter").base(Component::staticType()).op("Clapped", &ClapCounter::Clapped).build();
  return info;
}

AnimationKey key(float t, Vec3 pos, Vec3 scale = {1, 1, 1}) {
  AnimationKey k;
  k.time = t;
  k.position = pos;
  k.scale = scale;
  return k;
}

constexpr float kDt = 0.05f;

// Members are built in declaration order: the engine must come first, and the man before the hand
// that hangs under him.
struct Diner : ::testing::Test {
  Engine engine;
  SceneObject& man = engine.createObject("FatManRight");
  SceneObject& hand = engine.createObject("Hand", &man);
  Animator& anim = man.addComponent<Animator>();
  ClapCounter& counter = man.addComponent<ClapCounter>();
  Diner() {
    // A start away from the origin tells a relative track from an absolute one: the hand's top is
    // 1 + 0.4 = 1.4, and x must stay 0.5.
    hand.setLocalPosition({0.5f, 1, 0});
    AnimationClip clap;
    clap.name = "Clap";
    clap.trigger = "clap";
    AnimationTrack body;  // the diner swells and settles
    // The last key here, at 0.5 s, makes the clip's length; the hand track is done at 0.4 s.
    body.keys = {key(0, {0, 0, 0}), key(0.25f, {0, 0, 0}, {1.5f, 1.5f, 1.5f}), key(0.5f, {0, 0, 0}, {1.2f, 1.2f, 1.2f})};
    AnimationTrack hands;  // the hand claps up and back, on top of where it stands
    hands.path = "Hand";
    hands.relative = true;
    hands.keys = {key(0, {0, 0, 0}), key(0.2f, {0, 0.4f, 0}), key(0.4f, {0, 0, 0})};
    clap.tracks = {body, hands};
    AnimationEvent ev;
    ev.time = 0.3f;
    ev.operations.bindings.push_back({ObjectRef(man), "ClapCounter", "Clapped"});
    clap.events = {ev};
    anim.clips = {clap};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
};
}  // namespace

TEST_F(Diner, TriggerPlaysTheClipToItsEnd) {
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.setTrigger("clap");
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_EQ(anim.currentState(), "Clap");

  frames(2);  // 0.1 s
  // Halfway to the hand's key at 0.2 s: 1 + 0.4 / 2 = 1.2. The body is 0.1 / 0.25 = 0.4 of the way
  // from 1 to 1.5, which is also 1.2.
  EXPECT_NEAR(hand.localPosition().y, 1.2f, 1e-4f);
  EXPECT_NEAR(man.localScale().x, 1.2f, 1e-4f);
  frames(2);  // 0.2 s: the hand at the top, the body still growing
  EXPECT_NEAR(hand.localPosition().y, 1.4f, 1e-4f);
  EXPECT_NEAR(hand.localPosition().x, 0.5f, 1e-4f);
  frames(1);  // 0.25 s
  EXPECT_NEAR(man.localScale().x, 1.5f, 1e-4f);
  EXPECT_EQ(counter.claps, 0);
  // The event at 0.3 s falls right on a frame, where rounding could tip it either way, so the
  // count is read one frame later.
  frames(2);  // 0.35 s: past the event
  EXPECT_EQ(counter.claps, 1);
  frames(4);  // 0.55 s: past the end
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_NEAR(man.localScale().y, 1.2f, 1e-4f);  // the last key holds
  EXPECT_NEAR(hand.localPosition().y, 1.f, 1e-4f);
  // Frames after the end must not fire the event again.
  frames(10);
  EXPECT_EQ(counter.claps, 1);
}

TEST_F(Diner, TriggerAgainRestartsFromThePoseAtThatMoment) {
  anim.setTrigger("clap");
  frames(4);
  anim.setTrigger("clap");  // hand at 1.4: the relative track starts from there
  frames(4);
  // The second run adds its 0.4 to the 1.4 the hand had reached, not to the resting height of 1.
  EXPECT_NEAR(hand.localPosition().y, 1.8f, 1e-4f);
}

TEST_F(Diner, UnknownTriggerWarnsAndChangesNothing) {
  // Only the echo to stderr is silenced; the capture still receives the warning.
  log::setEchoToStderr(false);
  LogCapture logs;
  anim.setTrigger("wave");
  log::setEchoToStderr(true);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_TRUE(logs.contains("FatManRight", LogLevel::Warning));
  EXPECT_TRUE(logs.contains("'wave'", LogLevel::Warning));
}

TEST_F(Diner, LoopingClipKeepsPlayingAndFiresItsEventEveryLap) {
  anim.clips[0].loop = true;
  anim.setTrigger("clap");
  frames(21);  // 1.05 s: two laps of 0.5 s done
  EXPECT_TRUE(anim.isPlaying());
  // The event fires at 0.3 s and 0.8 s; the third lap has run only 0.05 s, which is also what
  // clipTime shows.
  EXPECT_EQ(counter.claps, 2);
  EXPECT_NEAR(anim.clipTime(), 0.05f, 1e-4f);
}

TEST_F(Diner, ACopiedDinerClapsOnItsOwn) {
  SceneObject& other = engine.instantiate(man, nullptr);
  other.setName("FatManLeft");
  auto* a = other.getComponent<Animator>();
  a->setTrigger("clap");
  frames(4);
  // The track's path "Hand" must lead to the copy's own child, so the original's hand stays at its
  // height of 1.
  EXPECT_NEAR(other.findChild("Hand")->localPosition().y, 1.4f, 1e-4f);
  EXPECT_NEAR(hand.localPosition().y, 1.f, 1e-4f);
  EXPECT_FALSE(anim.isPlaying());
}
