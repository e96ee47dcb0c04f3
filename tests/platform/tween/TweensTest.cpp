#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;

class TweensTest : public ::testing::Test {
 protected:
  TweensTest() : tweens(Tweens::of(engine)) { log::setEchoToStderr(false); }
  ~TweensTest() override { log::setEchoToStderr(true); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
  int64_t frame() const { return engine.time().frameCount; }

  Engine engine;
  Tweens& tweens;
};

void expectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectSameRotation(const Quat& a, const Quat& b, float tol = 1e-4f) {
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.f, tol) << "rotations differ";
}

}  // namespace

// The Penner curves at a few points, against values worked out by hand from the closed forms.
TEST(Ease, NamedCurvesMatchPennerValues) {
  struct Case {
    Ease e;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 0.7f, 0.7f},
      {Ease::InOutSine, 0.25f, 0.1464466f},  // (1 - cos(pi/4)) / 2
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.75f, 0.8535534f},
      {Ease::OutExpo, 0.1f, 0.5f},             // 1 - 2^-1
      {Ease::OutExpo, 0.5f, 0.96875f},         // 1 - 2^-5
      {Ease::InOutBounce, 0.25f, 0.1171875f},  // (1 - outBounce(0.5)) / 2
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
      {Ease::InBack, 0.5f, -0.0876975f},  // 2.70158 t^3 - 1.70158 t^2: dips below 0 first
      {Ease::InBack, 0.8f, 0.2941978f},   // 2.70158 * 0.512 - 1.70158 * 0.64
      {Ease::OutBounce, 0.2f, 0.3025f},   // 7.5625 t^2 on the first arc
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.95f, 0.9845313f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-5f) << easeName(c.e) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveStartsAtZeroEndsExactlyAtOneAndClamps) {
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(ease(e, 0.f), 0.f) << easeName(e);
    EXPECT_EQ(ease(e, 1.f), 1.f) << easeName(e);
    EXPECT_EQ(ease(e, -0.5f), 0.f) << easeName(e);
    EXPECT_EQ(ease(e, 1.5f), 1.f) << easeName(e);
  }
}

TEST_F(TweensTest, EndsInTheFrameItsTimeIsReachedExactlyOnTargetAndCompletesThen) {
  SceneObject& o = engine.createObject("Meal");
  int64_t completedIn = -1;
  const int64_t startFrame = frame();
  tweens.moveTo(o, Vec3(1.f, 2.f, 3.f), 0.25f).ease(Ease::InOutSine).onComplete([&] {
    completedIn = frame();
  });
  steps(14);
  EXPECT_TRUE(tweens.isTweening(o));
  EXPECT_NE(o.position(), Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(completedIn, -1);
  steps(1);
  EXPECT_EQ(completedIn, startFrame + 15);       // 15 frames of 1/60 s are 0.25 s
  EXPECT_EQ(o.position(), Vec3(1.f, 2.f, 3.f));  // exact, not merely near
  EXPECT_FALSE(tweens.isTweening(o));
  EXPECT_EQ(tweens.activeCount(), 0);
}

// Which frame a tween makes its first step in depends on where in the frame it was started: before the
// Tweens stage (input, trigger contacts, updates, routines) it steps in that same frame; inside it (a
// completion action) or after it (late steps) it waits for the next frame.
TEST(TweenStartFrame, SameFrameBeforeTheTweensStageNextFrameFromACompletionOrLater) {
  struct Starter : EngineSystem {
    explicit Starter(Engine& e) : engine(e) {}
    void onStage(FrameStage s) override {
      if (s != when || !target || started) return;
      started = true;
      if (fromCompletion)
        Tweens::of(engine).floatTo(*target, 0.f, 0.f, 0.f, [](float) {}).onComplete([this] { startMove(); });
      else
        startMove();
    }
    void startMove() { Tweens::of(engine).moveLocalX(*target, 60.f, 1.f); }  // one unit a frame at 60 fps
    Engine& engine;
    FrameStage when = FrameStage::Update;
    bool fromCompletion = false;
    bool started = false;
    SceneObject* target = nullptr;
  };
  struct Case {
    const char* name;
    FrameStage stage;
    bool fromCompletion;
    float afterItsFrame;  ///< local X once the frame that started it is over
  };
  const Case cases[] = {{"input", FrameStage::Input, false, 1.f},
                        {"trigger contact", FrameStage::Triggers, false, 1.f},
                        {"per-frame step", FrameStage::Update, false, 1.f},
                        {"routine or delayed call", FrameStage::Routines, false, 1.f},
                        {"completion action", FrameStage::Update, true, 0.f},
                        {"late step", FrameStage::Late, false, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Tweens::of(engine);  // the tween system first, as in the game: a Starter's stage comes after its own
    Starter& starter = engine.system<Starter>();
    SceneObject& o = engine.createObject("Pan");
    starter.target = &o;
    starter.when = c.stage;
    starter.fromCompletion = c.fromCompletion;
    engine.step(kDt);
    ASSERT_TRUE(starter.started);
    EXPECT_NEAR(o.localPosition().x, c.afterItsFrame, 1e-3f);
    engine.step(kDt);
    EXPECT_NEAR(o.localPosition().x, c.afterItsFrame + 1.f, 1e-3f);
  }
}

TEST_F(TweensTest, LinearMoveIsHalfwayAtHalfTime) {
  SceneObject& o = engine.createObject("Pan");
  tweens.moveLocalX(o, 10.f, 1.f);
  steps(30);
  EXPECT_NEAR(o.localPosition().x, 5.f, 1e-3f);
}

// Every kind of tween, each from a known pose to its end; the end values are compared exactly where the
// tween writes the target itself.
TEST_F(TweensTest, EveryKindReachesItsTarget) {
  struct Case {
    std::string name;
    std::function<void(SceneObject&)> setUp;
    std::function<void(Tweens&, SceneObject&)> start;
    std::function<void(SceneObject&)> check;
  };
  Color colour{0.f, 0.f, 0.f, 1.f};
  std::vector<float> floats;
  const Quat tilt = quatFromEuler(Vec3(90.f, 0.f, 0.f));
  const std::vector<Case> cases = {
      {"moveTo under a moved, turned, scaled parent",
       [](SceneObject& o) {
         o.parent()->setPosition(Vec3(5, 0, 0));
         o.parent()->setLocalEulerAngles(Vec3(0, 90, 0));
         o.parent()->setLocalScale(Vec3(2, 2, 2));
       },
       [](Tweens& t, SceneObject& o) { t.moveTo(o, Vec3(1, 2, 3), 0.5f); },
       [](SceneObject& o) { expectVec(o.position(), Vec3(1, 2, 3)); }},
      {"moveLocalTo", nullptr, [](Tweens& t, SceneObject& o) { t.moveLocalTo(o, Vec3(-1, 4, 2), 0.5f); },
       [](SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(-1, 4, 2)); }},
      {"moveX, moveY and moveZ together, each writing its own axis",
       [](SceneObject& o) { o.parent()->setPosition(Vec3(0, 1, 0)); },
       [](Tweens& t, SceneObject& o) {
         t.moveX(o, 3.f, 0.5f);
         t.moveY(o, -2.f, 0.3f);
         t.moveZ(o, 7.f, 0.1f);
       },
       [](SceneObject& o) { expectVec(o.position(), Vec3(3, -2, 7)); }},
      {"moveLocalX/Y/Z", [](SceneObject& o) { o.parent()->setPosition(Vec3(9, 9, 9)); },
       [](Tweens& t, SceneObject& o) {
         t.moveLocalX(o, 1.f, 0.2f);
         t.moveLocalY(o, 2.f, 0.2f);
         t.moveLocalZ(o, 3.f, 0.2f);
       },
       [](SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(1, 2, 3)); }},
      {"rotateTo (world)", [](SceneObject& o) { o.parent()->setLocalEulerAngles(Vec3(0, 45, 0)); },
       [](Tweens& t, SceneObject& o) { t.rotateTo(o, Vec3(10, 20, 30), 0.5f); },
       [](SceneObject& o) { expectSameRotation(o.rotation(), quatFromEuler(Vec3(10, 20, 30))); }},
      {"rotateLocalTo", [](SceneObject& o) { o.parent()->setLocalEulerAngles(Vec3(0, 45, 0)); },
       [](Tweens& t, SceneObject& o) { t.rotateLocalTo(o, Vec3(0, 0, 300), 0.5f); },
       [](SceneObject& o) { expectSameRotation(o.localRotation(), quatFromEuler(Vec3(0, 0, 300))); }},
      {"rotateAroundLocalAxis by 270 (beyond half a turn)", [&](SceneObject& o) { o.setLocalRotation(tilt); },
       [](Tweens& t, SceneObject& o) { t.rotateAroundLocalAxis(o, Vec3(0, 2, 0), 270.f, 0.5f); },
       [&](SceneObject& o) {
         expectSameRotation(o.localRotation(), tilt * quatAngleAxis(270.f, Vec3(0, 1, 0)));
       }},
      {"rotateAroundWorldAxis keeps the position",
       [&](SceneObject& o) {
         o.setPosition(Vec3(1, 0, 0));
         o.setLocalRotation(tilt);
       },
       [](Tweens& t, SceneObject& o) { t.rotateAroundWorldAxis(o, Vec3(0, 1, 0), 90.f, 0.5f); },
       [&](SceneObject& o) {
         expectSameRotation(o.rotation(), quatAngleAxis(90.f, Vec3(0, 1, 0)) * tilt);
         expectVec(o.position(), Vec3(1, 0, 0));
       }},
      {"scaleTo", nullptr, [](Tweens& t, SceneObject& o) { t.scaleTo(o, Vec3(0.5f, 2, 3), 0.5f); },
       [](SceneObject& o) { EXPECT_EQ(o.localScale(), Vec3(0.5f, 2, 3)); }},
      {"anchoredTo", [](SceneObject& o) { o.setScreenSpace(true); },
       [](Tweens& t, SceneObject& o) { t.anchoredTo(o, Vec2(120, -340), 0.5f); },
       [](SceneObject& o) { EXPECT_EQ(o.anchoredPosition(), Vec2(120, -340)); }},
      {"anchoredX and anchoredY", [](SceneObject& o) { o.setScreenSpace(true); },
       [](Tweens& t, SceneObject& o) {
         t.anchoredX(o, 50.f, 0.5f);
         t.anchoredY(o, 960.f, 0.25f);
       },
       [](SceneObject& o) { EXPECT_EQ(o.anchoredPosition(), Vec2(50, 960)); }},
      {"colorTo through a getter and a setter", nullptr,
       [&](Tweens& t, SceneObject& o) {
         colour = Color(1, 0, 0, 1);
         t.colorTo(
             o, [&colour] { return colour; }, [&colour](Color c) { colour = c; }, Color(0, 0.5f, 1, 0), 0.5f);
       },
       [&](SceneObject&) { EXPECT_EQ(colour, Color(0, 0.5f, 1, 0)); }},
      {"floatTo", nullptr,
       [&](Tweens& t, SceneObject& o) {
         floats.clear();
         t.floatTo(o, 2.f, -3.f, 0.25f, [&floats](float v) { floats.push_back(v); });
       },
       [&](SceneObject&) {
         ASSERT_EQ(floats.size(), 15u);  // one step a frame
         EXPECT_EQ(floats.back(), -3.f);
         EXPECT_LT(floats.front(), 2.f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = engine.createObject("Parent");
    SceneObject& o = engine.createObject("Target", &parent);
    if (c.setUp) c.setUp(o);
    c.start(tweens, o);
    steps(31);
    EXPECT_FALSE(tweens.isTweening(o));
    c.check(o);
    engine.destroy(parent);
    steps(1);
  }
}

TEST_F(TweensTest, RotateToTakesTheShortWayRound) {
  for (const auto& [from, to] : {std::pair{350.f, 10.f}, std::pair{10.f, 350.f}}) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    SceneObject& o = engine.createObject("Door");
    o.setLocalEulerAngles(Vec3(0, from, 0));
    tweens.rotateLocalTo(o, Vec3(0, to, 0), 1.f);
    steps(30);
    const float y = o.localEulerAngles().y;
    EXPECT_NEAR(std::fmin(y, 360.f - y), 0.f, 0.05f);  // through 0, not through 180
    engine.destroy(o);
    steps(1);
  }
}

TEST_F(TweensTest, RotateAroundAxisTurnsByTheRelativeAngleNotTheShortWay) {
  SceneObject& o = engine.createObject("Wheel");
  tweens.rotateAroundLocalAxis(o, Vec3(0, 0, 1), 270.f, 1.f);
  steps(30);
  EXPECT_NEAR(o.localEulerAngles().z, 135.f, 0.05f);
}

TEST_F(TweensTest, DelayCountsAsTweeningAndTheStartValueIsReadAfterIt) {
  SceneObject& o = engine.createObject("Plate");
  int64_t completedIn = -1;
  const int64_t startFrame = frame();
  tweens.moveLocalX(o, 10.f, 0.25f).delay(0.5f).onComplete([&] { completedIn = frame(); });
  steps(29);
  EXPECT_TRUE(tweens.isTweening(o));
  EXPECT_EQ(o.localPosition().x, 0.f);
  o.setLocalPosition(Vec3(6.f, 0, 0));  // moved by someone else before the tween starts running
  steps(1);                             // 0.5 s: the delay is over, the start value is read
  EXPECT_NEAR(o.localPosition().x, 6.f, 1e-3f);
  steps(8);
  EXPECT_GT(o.localPosition().x, 6.f);
  EXPECT_LT(o.localPosition().x, 10.f);
  steps(7);
  EXPECT_EQ(completedIn, startFrame + 45);
  EXPECT_EQ(o.localPosition().x, 10.f);
}

// A negative delay is no delay: the tween runs from its first frame and ends on time.
TEST_F(TweensTest, ANegativeDelayActsAsNone) {
  SceneObject& o = engine.createObject("Plate");
  int64_t completedIn = -1;
  const int64_t startFrame = frame();
  tweens.moveLocalX(o, 10.f, 0.25f).delay(-1.f).onComplete([&] { completedIn = frame(); });
  steps(1);
  EXPECT_GT(o.localPosition().x, 0.f);
  steps(14);
  EXPECT_EQ(completedIn, startFrame + 15);
}

// Ends exactly on the target even where start + (target - start) rounds elsewhere in floats.
TEST_F(TweensTest, AMoveEndsExactlyOnItsTargetFromAnyStart) {
  SceneObject& o = engine.createObject("Pan");
  o.setLocalPosition(Vec3(5.1f, 0, 0));
  tweens.moveLocalX(o, 0.2f, 0.25f).ease(Ease::OutQuad);
  steps(15);
  EXPECT_EQ(o.localPosition().x, 0.2f);
}

// A frame longer than a leg of an endless ping-pong lands in the leg its time falls in.
TEST_F(TweensTest, AnEndlessPingPongSteppedPastALegLandsInTheRightLeg) {
  SceneObject& o = engine.createObject("Pulse");
  float value = -1.f;
  tweens.floatTo(o, 0.f, 1.f, 0.01f, [&value](float v) { value = v; }).ease(Ease::Linear).pingPong(-1);
  const float legs[] = {1.f / 60.f / 0.01f, 2.f / 60.f / 0.01f};  // 1.67 and 3.33 legs
  for (float t : legs) {
    steps(1);
    const int leg = static_cast<int>(t);
    const float into = t - static_cast<float>(leg);
    EXPECT_NEAR(value, leg % 2 == 0 ? into : 1.f - into, 1e-3f) << "after " << t << " legs";
  }
}

TEST_F(TweensTest, PingPongLoopCounts) {
  struct Case {
    int loops;
    int completionFrame;  // frames after the start; -1: never
  };
  const Case cases[] = {{0, 15}, {1, 30}, {2, 60}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("loops " + std::to_string(c.loops));
    SceneObject& o = engine.createObject("Bouncer");
    float value = -1.f;
    int completions = 0;
    int64_t completedIn = -1;
    const int64_t startFrame = frame();
    tweens.floatTo(o, 0.f, 1.f, 0.25f, [&value](float v) { value = v; })
        .ease(Ease::OutExpo)
        .pingPong(c.loops)
        .onComplete([&] {
          ++completions;
          completedIn = frame();
        });
    steps(15);
    EXPECT_EQ(value, 1.f);  // the far end is reached exactly
    steps(15);
    if (c.loops != 0) {
      EXPECT_EQ(value, 0.f);  // back home after one round trip
    }
    steps(100);
    if (c.completionFrame < 0) {
      EXPECT_EQ(completions, 0);
      EXPECT_TRUE(tweens.isTweening(o));
    } else {
      EXPECT_EQ(completions, 1);
      EXPECT_EQ(completedIn, startFrame + c.completionFrame);
      EXPECT_EQ(value, c.loops == 0 ? 1.f : 0.f);
      EXPECT_FALSE(tweens.isTweening(o));
    }
    engine.destroy(o);
    steps(1);
  }
}

TEST_F(TweensTest, PingPongReturnRetracesTheCurve) {
  SceneObject& o = engine.createObject("Fork");
  std::vector<float> values;
  tweens.floatTo(o, 0.f, 1.f, 0.5f, [&values](float v) { values.push_back(v); })
      .ease(Ease::InBack)
      .pingPong(1);
  steps(60);
  ASSERT_EQ(values.size(), 60u);
  for (int i = 0; i < 29; ++i)
    EXPECT_NEAR(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(58 - i)], 1e-4f);
}

TEST_F(TweensTest, CancelStopsWhereItIsWithoutCompletion) {
  SceneObject& a = engine.createObject("A");
  SceneObject& b = engine.createObject("B");
  int completions = 0;
  tweens.moveLocalX(a, 10.f, 1.f).onComplete([&] { ++completions; });
  tweens.scaleTo(a, Vec3(3.f), 1.f).onComplete([&] { ++completions; });
  Tween tb = tweens.moveLocalY(b, 10.f, 1.f).onComplete([&] { ++completions; });
  steps(30);
  EXPECT_EQ(tweens.countOf(a), 2);
  const Vec3 where = a.localPosition();
  tweens.cancel(a);
  tweens.cancel(a);  // twice is harmless
  EXPECT_FALSE(tweens.isTweening(a));
  EXPECT_TRUE(tweens.isTweening(b));
  steps(60);
  EXPECT_EQ(a.localPosition(), where);
  EXPECT_EQ(completions, 1);  // only b's

  tb.cancel();  // finished: harmless
  Tween t = tweens.moveLocalY(b, 0.f, 1.f).onComplete([&] { ++completions; });
  EXPECT_TRUE(t.alive());
  t.cancel();
  EXPECT_FALSE(t.alive());
  t.cancel();
  t.ease(Ease::OutExpo).delay(1.f).pingPong(2).onComplete([&] { ++completions; });  // no-ops on a dead handle
  tweens.moveLocalY(a, 3.f, 1.f);
  tweens.moveLocalY(b, 3.f, 1.f);
  tweens.cancelAll();
  EXPECT_EQ(tweens.activeCount(), 0);
  steps(90);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, CompletionMayStartNewTweensOnTheSameObject) {
  SceneObject& o = engine.createObject("Meal");
  std::vector<int64_t> ends;
  bool tweeningInsideAction = false;
  tweens.moveLocalY(o, 1.f, 0.25f).onComplete([&] {
    ends.push_back(frame());
    tweens.moveLocalY(o, 0.f, 0.25f).onComplete([&] {
      ends.push_back(frame());
      tweens.moveLocalY(o, 2.f, 0.25f).onComplete([&] { ends.push_back(frame()); });
    });
    tweeningInsideAction = tweens.isTweening(o);
  });
  const int64_t f0 = frame();
  steps(15);
  EXPECT_EQ(o.localPosition().y, 1.f);
  EXPECT_TRUE(tweeningInsideAction);
  steps(1);  // the chained tween first moves in the next frame
  EXPECT_LT(o.localPosition().y, 1.f);
  steps(40);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0], f0 + 15);
  EXPECT_EQ(ends[1], f0 + 30);
  EXPECT_EQ(ends[2], f0 + 45);
  EXPECT_EQ(o.localPosition().y, 2.f);
}

// A completion action that cancels a tween still to be stepped this frame and starts one in its place
// (which takes the freed pool slot): the cancelled one is not stepped, the new one waits for next frame.
TEST_F(TweensTest, CompletionCancellingLaterTweenAndReusingItsSlotIsSafe) {
  ASSERT_TRUE(tweens.setCapacity(2));
  SceneObject& a = engine.createObject("A");
  SceneObject& b = engine.createObject("B");
  SceneObject& c = engine.createObject("C");
  tweens.moveLocalX(a, 1.f, 0.25f).onComplete([&] {
    tweens.cancel(b);
    tweens.moveLocalX(c, 5.f, 1.f);
  });
  tweens.moveLocalX(b, 10.f, 1.f);
  steps(14);
  const float bBefore = b.localPosition().x;
  steps(1);
  EXPECT_EQ(b.localPosition().x, bBefore);
  EXPECT_EQ(c.localPosition().x, 0.f);
  EXPECT_EQ(tweens.activeCount(), 1);
  steps(1);
  EXPECT_GT(c.localPosition().x, 0.f);
}

TEST_F(TweensTest, FullPoolRefusesWithAWarningAndRecovers) {
  LogCapture logs;
  ASSERT_TRUE(tweens.setCapacity(3));
  SceneObject& o = engine.createObject("Crowded");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(tweens.moveLocalX(o, 1.f, 0.1f * static_cast<float>(i + 1)).alive());
  Tween refused = tweens.moveLocalY(o, 1.f, 1.f);
  EXPECT_FALSE(refused.alive());
  refused.ease(Ease::InBack).delay(1.f).pingPong(-1).onComplete([] {
    FAIL() << "a refused tween completed";
  });
  EXPECT_TRUE(logs.contains("pool is full", LogLevel::Warning));
  EXPECT_TRUE(logs.contains("Crowded"));
  EXPECT_EQ(tweens.activeCount(), 3);

  EXPECT_FALSE(tweens.setCapacity(10));  // only while no tween is alive
  EXPECT_TRUE(logs.contains("setCapacity"));
  EXPECT_EQ(tweens.capacity(), 3);

  steps(6);  // the first one (0.1 s) is done
  EXPECT_TRUE(tweens.moveLocalY(o, 1.f, 1.f).alive());
}

TEST_F(TweensTest, DestroyedTargetIsDroppedSilentlyAndRefused) {
  LogCapture logs;
  SceneObject& o = engine.createObject("Icon");
  Color* colour = new Color(1, 1, 1, 1);  // freed with the object below; the setter must not run after
  int completions = 0;
  tweens
      .colorTo(
          o, [colour] { return *colour; }, [colour](Color c) { *colour = c; }, Color(0, 0, 0, 0), 1.f)
      .onComplete([&] { ++completions; });
  Tween move = tweens.moveLocalX(o, 3.f, 1.f).delay(0.5f).onComplete([&] { ++completions; });
  steps(10);
  engine.destroy(o);  // deferred to the end of this frame
  steps(1);
  delete colour;
  EXPECT_FALSE(move.alive());
  EXPECT_EQ(tweens.activeCount(), 0);
  steps(120);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);

  SceneObject& gone = engine.createObject("Gone");
  engine.destroyImmediate(gone);  // handles read absent now; memory goes at the end of the frame
  EXPECT_FALSE(tweens.moveLocalX(gone, 1.f, 1.f).alive());
  EXPECT_TRUE(logs.contains("destroyed", LogLevel::Warning));
  EXPECT_FALSE(tweens.isTweening(gone));
  tweens.cancel(gone);
  steps(1);
}

TEST_F(TweensTest, QueriesAreByObjectAndSurviveIdSlotReuse) {
  SceneObject& a = engine.createObject("A");
  SceneObject& b = engine.createObject("B");
  tweens.moveLocalX(a, 1.f, 1.f);
  tweens.moveLocalY(a, 1.f, 1.f);
  EXPECT_EQ(tweens.countOf(a), 2);
  EXPECT_FALSE(tweens.isTweening(b));
  const uint32_t slot = a.id().slot;
  engine.destroy(a);
  steps(1);
  SceneObject& c = engine.createObject("C");
  EXPECT_EQ(c.id().slot, slot);  // the engine reuses the freed slot
  EXPECT_FALSE(tweens.isTweening(c));
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweensTest, StepActionMayCancelItsOwnTween) {
  SceneObject& o = engine.createObject("Slider");
  int steps_ = 0;
  int completions = 0;
  Tween t;
  t = tweens
          .floatTo(o, 0.f, 1.f, 1.f,
                   [&](float) {
                     if (++steps_ == 3) t.cancel();
                   })
          .onComplete([&] { ++completions; });
  steps(120);
  EXPECT_EQ(steps_, 3);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.activeCount(), 0);
}

// Tweens that end in the same frame complete in the order they were started, whatever their kind, and two
// tweens writing the same property leave the later-started one's value.
TEST_F(TweensTest, SameFrameEndsCompleteInStartOrderAndTheLaterWriteWins) {
  SceneObject& o = engine.createObject("Plate");
  SceneObject& child = engine.createObject("Meal", &o);
  Color colour{1, 1, 1, 1};
  float value = 0.f;
  std::vector<int> order;
  auto done = [&order](int i) { return [&order, i] { order.push_back(i); }; };
  tweens.floatTo(o, 0.f, 1.f, 0.25f, [&value](float v) { value = v; }).onComplete(done(0));
  tweens.moveLocalX(o, 5.f, 0.25f).ease(Ease::OutExpo).onComplete(done(1));
  tweens
      .colorTo(
          child, [&colour] { return colour; }, [&colour](Color c) { colour = c; }, Color(0, 0, 0, 1), 0.25f)
      .onComplete(done(2));
  tweens.moveLocalX(o, 10.f, 0.25f).ease(Ease::InBack).onComplete(done(3));
  tweens.scaleTo(o, Vec3(2.f), 0.25f).onComplete(done(4));
  tweens.moveTo(child, Vec3(1, 2, 3), 0.25f).ease(Ease::InOutBounce).onComplete(done(5));
  steps(15);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(o.localPosition().x, 10.f);
  expectVec(child.position(), Vec3(1, 2, 3));  // written after its parent's last move of that frame
  EXPECT_EQ(tweens.activeCount(), 0);
}

// A completion action that changes the curve or the loops of a tween still to be stepped in that frame:
// the change holds from that very step, as if the tweens were stepped one after the other.
TEST_F(TweensTest, CompletionChangingALaterTweenTakesEffectInTheSameFrame) {
  SceneObject& o = engine.createObject("Pan");
  float elapsed = 0.f;  // the tween's own clock, summed the same way
  for (int i = 0; i < 15; ++i) elapsed += kDt;

  // Started before the changer: this frame's step was made with the old curve, the next uses the new.
  float earlier = -1.f;
  Tween stepped = tweens.floatTo(o, 0.f, 1.f, 1.f, [&earlier](float v) { earlier = v; });
  Tween later;
  tweens.floatTo(o, 0.f, 1.f, 0.25f, [](float) {}).onComplete([&] {
    stepped.ease(Ease::InQuad);
    later.ease(Ease::OutCubic);
  });
  // Started after its changer, so stepped after it: the new curve applies to this frame's step.
  later = tweens.moveLocalX(o, 1.f, 1.f);
  steps(15);
  EXPECT_EQ(earlier, elapsed);
  EXPECT_EQ(o.localPosition().x, ease(Ease::OutCubic, elapsed));
  steps(1);
  EXPECT_EQ(earlier, ease(Ease::InQuad, elapsed + kDt));

  // Loops: a one-way tween at the end of its leg turned into a round trip by an earlier completion.
  SceneObject& p = engine.createObject("Fork");
  float v = -1.f;
  bool completed = false;
  Tween bounce;
  tweens.floatTo(p, 0.f, 1.f, 0.25f, [](float) {}).onComplete([&bounce] { bounce.pingPong(1); });
  bounce = tweens.floatTo(p, 0.f, 1.f, 0.25f, [&v](float x) { v = x; }).onComplete([&completed] {
    completed = true;
  });
  steps(15);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(bounce.alive());
  EXPECT_EQ(v, 1.f);
  steps(15);
  EXPECT_TRUE(completed);
  EXPECT_EQ(v, 0.f);
}

// Completion actions that end and start tweens while the frame's tweens are being stepped: tweens ended
// before their turn are not stepped, those already stepped keep this frame's step, new ones wait for the
// next frame, and churn far beyond the pool's size inside one action leaves the rest of the frame intact.
TEST_F(TweensTest, CompletionsEndingAndStartingTweensMidFrameKeepTheRestExact) {
  struct Case {
    const char* name;
    int churn;  ///< tweens started and cancelled again inside the completion
  };
  const Case cases[] = {{"no churn", 0}, {"churn within the pool", 2}, {"churn many times the pool", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Tweens& tw = Tweens::of(e);
    ASSERT_TRUE(tw.setCapacity(4));
    SceneObject& before = e.createObject("Before");
    SceneObject& ender = e.createObject("Ender");
    SceneObject& doomed = e.createObject("Doomed");
    SceneObject& after = e.createObject("After");
    SceneObject& spare = e.createObject("Spare");
    tw.moveLocalX(before, 60.f, 1.f);  // one unit a frame
    bool startedOne = false;
    tw.moveLocalX(ender, 1.f, 0.25f).onComplete([&] {
      tw.cancel(before);  // already stepped this frame: keeps that step
      tw.cancel(doomed);  // not yet stepped: stays where it was
      for (int i = 0; i < c.churn; ++i) tw.moveLocalY(spare, 1.f, 1.f).cancel();
      startedOne = tw.moveLocalZ(spare, 60.f, 1.f).alive();
    });
    tw.moveLocalX(doomed, 60.f, 1.f);
    tw.moveLocalX(after, 60.f, 1.f);
    for (int i = 0; i < 15; ++i) e.step(kDt);
    EXPECT_TRUE(startedOne);
    EXPECT_NEAR(before.localPosition().x, 15.f, 1e-3f);
    EXPECT_NEAR(doomed.localPosition().x, 14.f, 1e-3f);
    EXPECT_NEAR(after.localPosition().x, 15.f,
                1e-3f);                           // stepped once in that frame, neither skipped nor twice
    EXPECT_EQ(spare.localPosition(), Vec3(0.f));  // the new one waits for the next frame
    EXPECT_EQ(tw.activeCount(), 2);
    e.step(kDt);
    EXPECT_NEAR(after.localPosition().x, 16.f, 1e-3f);
    EXPECT_NEAR(spare.localPosition().z, 1.f, 1e-3f);
    EXPECT_EQ(spare.localPosition().y, 0.f);
  }
}

// A handle outlives its tween safely: once the tween ends, its pool slot goes to the next tween, and the
// old handle neither reads that one as its own nor changes it.
TEST_F(TweensTest, HandleOfAnEndedTweenDoesNotReachTheTweenReusingItsSlot) {
  ASSERT_TRUE(tweens.setCapacity(1));
  SceneObject& o = engine.createObject("Icon");
  Tween old = tweens.moveLocalX(o, 1.f, 0.1f);
  steps(6);
  ASSERT_FALSE(old.alive());
  int completions = 0;
  Tween now = tweens.moveLocalY(o, 60.f, 1.f).onComplete([&completions] { ++completions; });
  ASSERT_TRUE(now.alive());
  EXPECT_FALSE(old.alive());
  EXPECT_FALSE(old == now);
  old.ease(Ease::InBack).delay(5.f).pingPong(-1).onComplete([] { FAIL() << "an old handle's action ran"; });
  old.cancel();
  EXPECT_TRUE(now.alive());
  steps(60);
  EXPECT_EQ(o.localPosition().y, 60.f);  // linear, no delay, one way: untouched by the old handle
  EXPECT_EQ(completions, 1);

  // Cancelled rather than ended: the same.
  Tween cancelled = tweens.moveLocalZ(o, 1.f, 1.f);
  cancelled.cancel();
  Tween next = tweens.moveLocalZ(o, 2.f, 0.5f);
  cancelled.cancel();
  EXPECT_TRUE(next.alive());
  steps(30);
  EXPECT_EQ(o.localPosition().z, 2.f);
}

TEST(InplaceFunction, HoldsCopiesCallsAndResets) {
  int calls = 0;
  InplaceFunction<int(int)> add = [&calls](int x) {
    ++calls;
    return x + 1;
  };
  InplaceFunction<int(int)> copy = add;
  EXPECT_EQ(add(1), 2);
  EXPECT_EQ(copy(2), 3);
  InplaceFunction<int(int)> moved = std::move(copy);
  EXPECT_FALSE(copy);
  EXPECT_EQ(moved(5), 6);
  EXPECT_EQ(calls, 3);
  moved = nullptr;
  EXPECT_FALSE(moved);

  // The held callable's destructor runs exactly once per copy.
  auto counter = std::make_shared<int>(0);
  {
    Action a = [counter] { ++*counter; };
    Action b = a;
    a();
    b();
    EXPECT_EQ(counter.use_count(), 3);
  }
  EXPECT_EQ(*counter, 2);
  EXPECT_EQ(counter.use_count(), 1);
}

// A rotation around a world axis keeps the parent's part between frames: a turn of the parent, of the
// grandparent or a new parent in the middle of the tween still ends at the world rotation asked for.
TEST_F(TweensTest, RotateAroundWorldAxisFollowsParentsTurnedOnTheWay) {
  SceneObject& parent = engine.createObject("Parent");
  SceneObject& grand = engine.createObject("Grand");
  SceneObject& other = engine.createObject("Other", &grand);
  other.setLocalEulerAngles(Vec3(0, 0, 60));
  parent.setLocalEulerAngles(Vec3(0, 30, 0));
  SceneObject& hand = engine.createObject("Hand", &parent);
  const Quat start = quatFromEuler(Vec3(10, 0, 0));
  hand.setRotation(start);
  tweens.rotateAroundWorldAxis(hand, Vec3(0, 0, 1), 90.f, 0.5f);
  steps(8);
  parent.setLocalEulerAngles(Vec3(0, 75, 0));
  steps(8);
  hand.setParent(&other, true);
  steps(8);
  grand.setLocalEulerAngles(Vec3(20, 0, 0));
  steps(8);
  EXPECT_FALSE(tweens.isTweening(hand));
  expectSameRotation(hand.rotation(), quatAngleAxis(90.f, Vec3(0, 0, 1)) * start);
}
