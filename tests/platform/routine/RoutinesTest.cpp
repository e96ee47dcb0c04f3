#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/routine/Routines.h"

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;

/// Sets a flag when destroyed: shows that a routine's frame (and its locals) went away.
struct Sentinel {
  bool* flag;
  explicit Sentinel(bool* f) : flag(f) {}
  Sentinel(const Sentinel&) = delete;
  ~Sentinel() { *flag = true; }
};

class Chef : public Component {
  SKILLET_COMPONENT(Chef)
 public:
  std::vector<std::string>* events = nullptr;
  int opened = 0;
  void OpenTouchAction() {
    ++opened;
    note("open@" + std::to_string(object().engine().time().frameCount));
  }
  void ServeFirst() { note("first"); }
  void ServeSecond() { note("second"); }
  void InvokeAgain() {
    note("again");
    invoke(*this, "ServeFirst", 0.f);
  }
  void note(const std::string& s) {
    if (events) events->push_back(s);
  }
  int64_t frame() const { return object().engine().time().frameCount; }

  /// Records the frame after each wait of `waits` (negative: nextFrame()).
  Routine WaitSeries(std::vector<float> waits, std::vector<int64_t>* resumedIn) {
    for (float w : waits) {
      if (w < 0.f)
        co_await nextFrame();
      else
        co_await wait(w);
      resumedIn->push_back(frame());
    }
  }
  Routine Child(bool* childGone, int* stepsDone) {
    Sentinel s(childGone);
    co_await wait(0.1f);
    ++*stepsDone;
    note("child@" + std::to_string(frame()));
    co_await wait(0.1f);
    ++*stepsDone;
  }
  Routine Parent(bool* parentGone, bool* childGone, int* stepsDone) {
    Sentinel s(parentGone);
    note("parent-begins");
    co_await Child(childGone, stepsDone);
    note("parent-after-child@" + std::to_string(frame()));
    co_await wait(0.5f);
    ++*stepsDone;
    note("parent-ends");
  }
  Routine Spawner(int* spawnedSteps) {
    startRoutine(*this, Counter(spawnedSteps));  // runs on its own; the spawner goes on at once
    note("spawner-goes-on");
    co_await nextFrame();
    note("spawner-ends");
  }
  Routine Counter(int* n) {
    for (;;) {
      ++*n;
      co_await nextFrame();
    }
  }
  Routine StopsItself(RoutineHandle* self, bool* runningAfterStop, bool* reachedAfterWait) {
    co_await nextFrame();
    Routines::get().stop(*self);
    *runningAfterStop = Routines::get().isRunning(*self);
    co_await nextFrame();
    *reachedAfterWait = true;
  }
  Routine Notes(const char* what) {
    note(what);
    co_await nextFrame();
  }
  bool invokeInUpdate = false;
  void update() override {
    if (!invokeInUpdate) return;
    invokeInUpdate = false;
    note("asked");
    invoke(*this, "ServeFirst", 0.f);
  }
  Routine DestroysItself(bool* reachedAfterWait) {
    note("before");
    object().engine().destroyImmediate(object());
    note("still-running-until-the-next-wait");
    co_await nextFrame();
    *reachedAfterWait = true;
  }
};

const TypeInfo& Chef::staticType() {
  static const TypeInfo info = TypeBuilder<Chef>("Chef")
                                   .base(Component::staticType())
                                   .op("OpenTouchAction", &Chef::OpenTouchAction)
                                   .op("ServeFirst", &Chef::ServeFirst)
                                   .op("ServeSecond", &Chef::ServeSecond)
                                   .op("InvokeAgain", &Chef::InvokeAgain)
                                   .build();
  return info;
}

/// A derived component: operations of the base type are found through it.
class SousChef : public Chef {
  SKILLET_COMPONENT(SousChef)
};
const TypeInfo& SousChef::staticType() {
  static const TypeInfo info = TypeBuilder<SousChef>("SousChef").base(Chef::staticType()).build();
  return info;
}

class RoutinesTest : public ::testing::Test {
 protected:
  RoutinesTest() {
    log::setEchoToStderr(false);
    chef = &engine.createObject("Chef").addComponent<Chef>();
    chef->events = &events;
  }
  ~RoutinesTest() override { log::setEchoToStderr(true); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
  int64_t frame() const { return engine.time().frameCount; }

  std::vector<std::string> events;  // before the engine: routines still alive at teardown may note into it
  Engine engine;
  Chef* chef = nullptr;
};

}  // namespace

// wait(s) resumes in the first frame whose time since the wait began reaches s: 15 frames of 1/60 s
// make 0.25 s although their float sum is not exactly 0.25.
TEST_F(RoutinesTest, WaitsResumeInTheFrameTheirTimeIsReached) {
  steps(3);
  std::vector<int64_t> resumed;
  const int64_t f0 = frame();
  startRoutine(*chef, chef->WaitSeries({0.25f, -1.f, 0.f, 1.f / 60.f, 0.1f, 0.5f, 2.f}, &resumed));
  steps(300);
  const std::vector<int64_t> expected = {f0 + 15, f0 + 16, f0 + 17, f0 + 18, f0 + 24, f0 + 54, f0 + 174};
  EXPECT_EQ(resumed, expected);
  EXPECT_EQ(Routines::of(engine).routineCount(), 0);
}

// A stack of N pieces put up one every 0.8 / N s: at 30, 60 and 120 frames a second each piece comes in
// the frame that reaches its moment, at that moment's own time, and the whole stack is done within one
// frame of 0.8 s, however many pieces share a frame.
TEST(RoutineWaits, ShortWaitsKeepTheirTotalAtAnyFrameRate) {
  struct Stack {
    static Routine build(int n, std::vector<double>* at, std::vector<double>* frameTimes, Engine* e) {
      const float interval = 0.8f / static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        at->push_back(Routines::of(*e).now());
        frameTimes->push_back(e->time().time);
        co_await wait(interval);
      }
      at->push_back(Routines::of(*e).now());
      frameTimes->push_back(e->time().time);
    }
  };
  for (const int fps : {30, 60, 120})
    for (const int n : {1, 40, 256, 1000}) {
      SCOPED_TRACE("N=" + std::to_string(n) + " at " + std::to_string(fps) + " fps");
      Engine engine;
      Chef& chef = engine.createObject("Chef").addComponent<Chef>();
      const float dt = 1.f / static_cast<float>(fps);
      engine.step(dt);
      const double t0 = engine.time().time;
      std::vector<double> at, frameTimes;
      startRoutine(chef, Stack::build(n, &at, &frameTimes, &engine));
      for (int f = 0; f < 2 * fps && Routines::of(engine).routineCount() > 0; ++f) engine.step(dt);
      ASSERT_EQ(Routines::of(engine).routineCount(), 0);
      ASSERT_EQ(at.size(), static_cast<std::size_t>(n) + 1);
      const double interval = 0.8 / n;
      for (std::size_t i = 0; i < at.size(); ++i) {
        const double due = t0 + interval * static_cast<double>(i);
        ASSERT_NEAR(at[i], due, 1e-4) << "piece " << i << " at the routine's own time";
        ASSERT_GE(frameTimes[i] + 1e-4, due) << "piece " << i << " came early";
        ASSERT_LT(frameTimes[i], due + dt + 1e-4) << "piece " << i << " came more than a frame late";
      }
      EXPECT_LT(frameTimes.back() - t0, 0.8 + dt + 1e-4);
    }
}

// A routine behind the frame's time (short waits) that starts another routine or asks for a delayed
// call starts them at its own time. At 10 frames a second, the third step of a 0.03 s series is due at
// 0.09 s and runs in the frame of 0.1 s: the flight it starts ends its 0.05 s wait at 0.14 s (in the
// frame of 0.2 s), and the call it asks for in 0.105 s is due at 0.195 s, in that frame too, not 0.205 s.
TEST(RoutineWaits, WorkStartedWhileCatchingUpCountsFromTheRoutinesOwnTime) {
  struct Series {
    static Routine flight(std::vector<double>* landed, Engine* e) {
      co_await wait(0.05f);
      landed->push_back(Routines::of(*e).now());
    }
    static Routine run(Chef* chef, std::vector<double>* landed, Engine* e) {
      for (int i = 0; i < 3; ++i) co_await wait(0.03f);
      startRoutine(*chef, flight(landed, e));
      invoke(*chef, "OpenTouchAction", 0.105f);
    }
  };
  Engine engine;
  Chef& chef = engine.createObject("Chef").addComponent<Chef>();
  std::vector<std::string> events;
  chef.events = &events;
  std::vector<double> landed;
  startRoutine(chef, Series::run(&chef, &landed, &engine));
  const double t0 = engine.time().time;
  engine.step(0.1f);  // steps at 0.03, 0.06 run here; 0.09 is also over: the flight starts at 0.09
  ASSERT_EQ(landed.size(), 0u);
  engine.step(0.1f);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_NEAR(landed[0] - t0, 0.09 + 0.05, 1e-5);
  EXPECT_EQ(events, std::vector<std::string>{"open@2"});
}

TEST_F(RoutinesTest, StartRunsUpToTheFirstWaitAndHandleTracksIt) {
  int n = 0;
  RoutineHandle h = startRoutine(*chef, chef->Counter(&n));
  EXPECT_EQ(n, 1);  // ran at once
  EXPECT_TRUE(Routines::of(engine).isRunning(h));
  steps(3);
  EXPECT_EQ(n, 4);
  stopRoutine(h);
  stopRoutine(h);  // twice is harmless
  EXPECT_FALSE(Routines::of(engine).isRunning(h));
  steps(3);
  EXPECT_EQ(n, 4);

  // A routine that never waits is done when startRoutine returns.
  std::vector<int64_t> none;
  EXPECT_FALSE(startRoutine(*chef, chef->WaitSeries({}, &none)));
}

TEST_F(RoutinesTest, ChildRoutinesAreAwaitedAndRoutinesStartRoutines) {
  bool parentGone = false, childGone = false;
  int stepsDone = 0;
  const int64_t f0 = frame();
  startRoutine(*chef, chef->Parent(&parentGone, &childGone, &stepsDone));
  steps(6);
  EXPECT_FALSE(childGone);
  steps(6);
  EXPECT_TRUE(childGone);  // the child finished its second wait and went away
  EXPECT_FALSE(parentGone);
  steps(40);
  EXPECT_TRUE(parentGone);
  EXPECT_EQ(stepsDone, 3);
  const std::vector<std::string> expected = {"parent-begins", "child@" + std::to_string(f0 + 6),
                                             "parent-after-child@" + std::to_string(f0 + 12), "parent-ends"};
  EXPECT_EQ(events, expected);

  events.clear();
  int spawned = 0;
  startRoutine(*chef, chef->Spawner(&spawned));
  EXPECT_EQ(spawned, 1);
  steps(5);
  EXPECT_EQ(spawned, 6);  // the spawned routine outlives its spawner
  EXPECT_EQ(events, (std::vector<std::string>{"spawner-goes-on", "spawner-ends"}));
  EXPECT_EQ(Routines::of(engine).routineCount(), 1);
}

TEST_F(RoutinesTest, OwnerDestroyedMidWaitEndsTheRoutineAndFreesItsFrames) {
  const std::size_t framesBefore = FramePool::stats().blocksInUse;
  bool parentGone = false, childGone = false;
  int stepsDone = 0;
  startRoutine(*chef, chef->Parent(&parentGone, &childGone, &stepsDone));
  int counted = 0;
  startRoutine(*chef, chef->Counter(&counted));
  invoke(*chef, "OpenTouchAction", 0.5f);
  steps(3);
  engine.destroy(chef->object());  // at the end of this frame
  steps(1);
  EXPECT_TRUE(parentGone);
  EXPECT_TRUE(childGone);
  EXPECT_EQ(stepsDone, 0);
  EXPECT_EQ(counted, 5);  // started, then 4 frames
  EXPECT_EQ(Routines::of(engine).routineCount(), 0);
  EXPECT_EQ(FramePool::stats().blocksInUse, framesBefore);
  steps(60);  // nothing of the chef runs any more
  EXPECT_EQ(counted, 5);
  EXPECT_EQ(events, std::vector<std::string>{"parent-begins"});
}

TEST_F(RoutinesTest, RoutineDestroyingItsOwnObjectEndsAtItsNextWait) {
  bool reached = false;
  startRoutine(*chef, chef->DestroysItself(&reached));
  steps(5);
  EXPECT_FALSE(reached);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "still-running-until-the-next-wait"}));
  EXPECT_EQ(Routines::of(engine).routineCount(), 0);
}

TEST_F(RoutinesTest, DelayedCallsByOperationName) {
  const int64_t f0 = frame();
  EXPECT_TRUE(invoke(*chef, "OpenTouchAction", 0.25f));
  EXPECT_TRUE(isInvoking(*chef, "OpenTouchAction"));
  EXPECT_FALSE(isInvoking(*chef, "ServeFirst"));
  steps(14);
  EXPECT_EQ(chef->opened, 0);
  steps(1);
  EXPECT_EQ(chef->opened, 1);
  EXPECT_EQ(events.back(), "open@" + std::to_string(f0 + 15));
  EXPECT_FALSE(isInvoking(*chef, "OpenTouchAction"));
  steps(30);
  EXPECT_EQ(chef->opened, 1);  // once

  // Due order within a frame, whatever the order they were asked in; cancelled ones never run.
  events.clear();
  invoke(*chef, "ServeSecond", 0.1f);
  invoke(*chef, "ServeFirst", 0.09f);
  invoke(*chef, "OpenTouchAction", 0.05f);
  cancelInvoke(*chef);
  EXPECT_FALSE(Routines::of(engine).isInvoking(*chef));
  invoke(*chef, "ServeSecond", 0.1f);
  invoke(*chef, "ServeFirst", 0.09f);
  steps(6);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));

  // A call that asks for another one: the new one waits for a later frame even with no delay.
  events.clear();
  invoke(*chef, "InvokeAgain", 0.f);
  steps(1);
  EXPECT_EQ(events, std::vector<std::string>{"again"});
  steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"again", "first"}));

  // Operations of a base type are found through a derived component.
  auto& sous = engine.createObject("Sous").addComponent<SousChef>();
  EXPECT_TRUE(invoke(sous, "OpenTouchAction", 0.f));
  steps(1);
  EXPECT_EQ(sous.opened, 1);
}

// The edges of delayed calls: equal delays run in the order asked; cancelling one operation by name
// leaves the owner's others; invoke(op, 0) from an update runs in the next frame.
TEST_F(RoutinesTest, DelayedCallsOfEqualDelaysNamedCancelsAndZeroDelayFromAnUpdate) {
  invoke(*chef, "ServeSecond", 0.1f);
  invoke(*chef, "ServeFirst", 0.1f);
  invoke(*chef, "OpenTouchAction", 0.1f);
  Routines::of(engine).cancelInvoke(*chef, "OpenTouchAction");
  EXPECT_TRUE(isInvoking(*chef, "ServeFirst"));
  steps(6);
  EXPECT_EQ(events, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(chef->opened, 0);

  events.clear();
  chef->invokeInUpdate = true;
  steps(1);
  EXPECT_EQ(events, std::vector<std::string>{"asked"});
  steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"asked", "first"}));
}

// A routine that stops itself reads as not running at once and never passes its next wait; one started
// on a component just destroyed is refused and runs nothing.
TEST_F(RoutinesTest, ARoutineStoppingItselfAndOneStartedOnADestroyedComponent) {
  RoutineHandle self;
  bool runningAfterStop = true, reachedAfterWait = false;
  self = startRoutine(*chef, chef->StopsItself(&self, &runningAfterStop, &reachedAfterWait));
  steps(3);
  EXPECT_FALSE(runningAfterStop);
  EXPECT_FALSE(reachedAfterWait);
  EXPECT_FALSE(Routines::of(engine).isRunning(self));

  auto& gone = engine.createObject("Gone").addComponent<Chef>();
  gone.events = &events;
  engine.destroyImmediate(gone.object());
  events.clear();
  const RoutineHandle h = startRoutine(gone, gone.Notes("ran"));
  EXPECT_FALSE(h);
  steps(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(RoutinesTest, RoutinesResumeBeforeDelayedCallsOfTheSameFrame) {
  struct Recorder {
    static Routine run(std::vector<std::string>* ev) {
      co_await wait(0.1f);
      ev->push_back("routine");
    }
  };
  invoke(*chef, "ServeFirst", 0.1f);
  startRoutine(*chef, Recorder::run(&events));
  steps(6);
  EXPECT_EQ(events, (std::vector<std::string>{"routine", "first"}));
}

TEST_F(RoutinesTest, UnknownOperationNameIsAClearWarning) {
  LogCapture logs;
  EXPECT_FALSE(invoke(*chef, "OpenTuochAction", 0.25f));
  EXPECT_FALSE(isInvoking(*chef, "OpenTuochAction"));
  ASSERT_EQ(logs.count(LogLevel::Warning), 1);
  const std::string& line = logs.lines().back().text;
  EXPECT_NE(line.find("Chef"), std::string::npos) << line;
  EXPECT_NE(line.find("OpenTuochAction"), std::string::npos) << line;
  EXPECT_NE(line.find("'Chef'"), std::string::npos) << line;  // the object's path
  steps(30);
  EXPECT_EQ(chef->opened, 0);
}

TEST_F(RoutinesTest, SteadyStateTakesNoNewFrameMemory) {
  auto round = [&] {
    std::vector<int64_t> sink;
    sink.reserve(64);
    for (int i = 0; i < 100; ++i) startRoutine(*chef, chef->WaitSeries({0.05f, -1.f}, &sink));
    steps(5);
    ASSERT_EQ(Routines::of(engine).routineCount(), 0);
  };
  round();
  const std::size_t warmed = FramePool::stats().blocksFromHeap;
  for (int i = 0; i < 5; ++i) round();
  EXPECT_EQ(FramePool::stats().blocksFromHeap, warmed);
  EXPECT_EQ(FramePool::stats().heapFrames, 0u);
}

TEST_F(RoutinesTest, UnstartedRoutineIsDestroyedWithoutRunning) {
  int n = 0;
  const std::size_t before = FramePool::stats().blocksInUse;
  {
    Routine r = chef->Counter(&n);
    EXPECT_TRUE(r.valid());
    // One frame from the pool; clang may instead put a frame that never leaves this scope on the
    // stack (coroutine allocation elision), which takes none.
    EXPECT_LE(FramePool::stats().blocksInUse, before + 1);
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(FramePool::stats().blocksInUse, before);
}
