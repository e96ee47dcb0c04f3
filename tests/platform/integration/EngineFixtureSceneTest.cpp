// One small scene from content files, run on the real engine with the real physics, UI, input and render
// components: a runner crossing a row of three trigger gates, a play button on a HUD canvas, two pans
// sharing one material, and a band under a shelf for rays. The scene and its material file live in
// fixtures/ beside this file and go through the same loaders the game uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RegisterUi.h"

using namespace platform;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/platform/integration/fixtures";
constexpr float kFrame = 1.f / 60.f;

// ---- the scene's own small components ---------------------------------------------------------------

/// How fast the runner goes (records/RunnerTuning.json).
struct FixtureRunnerTuning : Reflected {
  SKILLET_RECORD(FixtureRunnerTuning)
  float speed = 0;
};
const TypeInfo& FixtureRunnerTuning::staticType() {
  static const TypeInfo info =
      TypeBuilder<FixtureRunnerTuning>("FixtureRunnerTuning").SKILLET_FIELD(FixtureRunnerTuning, speed).build();
  return info;
}

/// Moves its object along +Z at the tuning's speed, in world units per second.
class FixtureMover : public Component {
  SKILLET_COMPONENT(FixtureMover)
 public:
  RecordRef<FixtureRunnerTuning> tuning;
  void update() override {
    object().translate(Vec3(0, 0, tuning->speed * object().engine().time().deltaTime));
  }
};
const TypeInfo& FixtureMover::staticType() {
  static const TypeInfo info =
      TypeBuilder<FixtureMover>("FixtureMover").base(Component::staticType()).SKILLET_FIELD(FixtureMover, tuning).build();
  return info;
}

/// One trigger entry as one side heard it.
struct Heard {
  std::string listener;  ///< object told of the entry
  std::string other;     ///< the other side's object
  int64_t frame = 0;
  float runnerZ = 0;     ///< where the runner was when the entry was reported
};

/// Writes every onTriggerEnter of its object into one journal shared by the whole scene.
class FixtureTriggerLog : public Component {
  SKILLET_COMPONENT(FixtureTriggerLog)
 public:
  static std::vector<Heard>& journal() {
    static std::vector<Heard> j;
    return j;
  }
  void onTriggerEnter(Collider& other) override {
    const SceneObject* runner = object().engine().find("Runner");
    journal().push_back({object().name(), other.object().name(), object().engine().time().frameCount,
                         runner ? runner->position().z : 0.f});
  }
};
const TypeInfo& FixtureTriggerLog::staticType() {
  static const TypeInfo info = TypeBuilder<FixtureTriggerLog>("FixtureTriggerLog").base(Component::staticType()).build();
  return info;
}

/// What the play button's onClick is bound to in the scene file.
class FixtureClickTarget : public Component {
  SKILLET_COMPONENT(FixtureClickTarget)
 public:
  int served = 0;
  void Serve() { ++served; }
};
const TypeInfo& FixtureClickTarget::staticType() {
  static const TypeInfo info = TypeBuilder<FixtureClickTarget>("FixtureClickTarget")
                                   .base(Component::staticType())
                                   .op("Serve", &FixtureClickTarget::Serve)
                                   .build();
  return info;
}

// ---- the fixture --------------------------------------------------------------------------------------

class EngineFixtureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    registerPhysicsComponents();
    registerUiComponents();
    registerRenderComponents();
    TypeRegistry& r = TypeRegistry::global();
    r.add(FixtureMover::staticType());
    r.add(FixtureTriggerLog::staticType());
    r.add(FixtureClickTarget::staticType());
    FixtureTriggerLog::journal().clear();

    // As the game starts up: the shared materials first, then the first scene of the build list, queued and
    // put in place at the end of the first frame.
    ASSERT_TRUE(MaterialLibrary::of(engine).loadFromFile(kFixtures + "/materials.json"));
    SceneManager& scenes = SceneManager::of(engine);
    ASSERT_TRUE(scenes.setContentFolder(kFixtures));
    ASSERT_TRUE(scenes.loadScene(0)) << (scenes.lastErrors().empty() ? "" : scenes.lastErrors().front());
    step();
    ASSERT_EQ(scenes.activeSceneName(), "Fixture");
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
  }
  SceneObject& object(std::string_view name) {
    SceneObject* o = engine.find(name);
    if (!o) {
      ADD_FAILURE() << "no object " << name;
      std::abort();
    }
    return *o;
  }
  template <class T>
  T& comp(std::string_view name) {
    T* c = object(name).getComponent<T>();
    if (!c) {
      ADD_FAILURE() << "no component on " << name;
      std::abort();
    }
    return *c;
  }
  int served() { return comp<FixtureClickTarget>("Kitchen").served; }

  LogCapture log;  // first member: it sees the engine's messages up to its destruction
  Engine engine;
};

// ---- a runner through a row of triggers ---------------------------------------------------------------

TEST_F(EngineFixtureScene, TheRunnerEntersEachGateOnceInOrderAndBothSidesHear) {
  // 3 units a second from z = -2: clear of the last gate (z = 4) after about 2.2 s; run a full 4 s.
  step(240);
  EXPECT_GT(object("Runner").position().z, 9.f);

  const std::vector<Heard>& j = FixtureTriggerLog::journal();
  ASSERT_EQ(j.size(), 6u);
  const char* gates[] = {"Gate1", "Gate2", "Gate3"};
  const float gateZ[] = {0.f, 2.f, 4.f};
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(gates[g]);
    const Heard& mover = j[static_cast<std::size_t>(2 * g)];
    const Heard& gate = j[static_cast<std::size_t>(2 * g + 1)];
    // The moving side hears first, then the gate, in the same report.
    EXPECT_EQ(mover.listener, "Runner");
    EXPECT_EQ(mover.other, gates[g]);
    EXPECT_EQ(gate.listener, gates[g]);
    EXPECT_EQ(gate.other, "Runner");
    EXPECT_EQ(gate.frame, mover.frame);
    // Reported in the first frame the boxes touch: the runner's front face (z + 0.25) has just reached the
    // gate's back face (gate z - 0.25), less than one frame's travel (0.05) ago.
    EXPECT_GE(mover.runnerZ, gateZ[g] - 0.5f - 1e-3f);
    EXPECT_LT(mover.runnerZ, gateZ[g] - 0.45f);
  }
  // Everything is behind the runner now: no pair is still touching.
  EXPECT_EQ(Physics::of(engine).touchingPairCount(), 0u);
}

// ---- a button on a canvas -----------------------------------------------------------------------------

TEST_F(EngineFixtureScene, TheButtonSitsWhereTheSceneFilePutsIt) {
  // 1080x1920 screen: a 400x160 button at 600 units below the centre of a full-screen canvas.
  EXPECT_EQ(screenRectOf(object("PlayButton")), (Rect{340, 280, 400, 160}));
}

TEST_F(EngineFixtureScene, AScriptedClickOnTheButtonCallsTheBoundOperationOnce) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(parseInputScript("0.2 click PlayButton\n", "fixture.txt", script, error)) << error;
  ScriptedInput::play(engine, std::move(script));
  step(5);  // t = 0.1: not due yet
  EXPECT_EQ(served(), 0);
  step(55);
  EXPECT_EQ(served(), 1);
  EXPECT_FALSE(comp<Button>("PlayButton").isPressed());
  EXPECT_FALSE(log.contains("skipped", LogLevel::Error));
}

TEST_F(EngineFixtureScene, OnlyAPressAndReleaseBothOnTheButtonClickIt) {
  Input& input = Input::of(engine);
  const Vec2 on = screenRectOf(object("PlayButton")).centre();
  const Vec2 off{900, 1700};
  struct Gesture {
    const char* what;
    Vec2 press, via, release;
    int clicks;
  };
  const Gesture gestures[] = {
      {"tap on the button", on, on, on, 1},
      {"press on it, release elsewhere", on, off, off, 0},
      {"press elsewhere, release on it", off, on, on, 0},
      {"press on it, slide off and back, release on it", on, off, on, 1},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    const int before = served();
    input.pushPointerDown(g.press.x, g.press.y);
    step();
    input.pushPointerMove(g.via.x, g.via.y);
    step();
    input.pushPointerUp(g.release.x, g.release.y);
    step(3);
    EXPECT_EQ(served() - before, g.clicks);
    EXPECT_FALSE(comp<Button>("PlayButton").isPressed());
  }
}

// ---- materials: own instance against the shared asset -------------------------------------------------

TEST_F(EngineFixtureScene, AnInstanceEditStaysOnItsRendererAndASharedEditReachesBoth) {
  MeshRenderer& a = comp<MeshRenderer>("PanA");
  MeshRenderer& b = comp<MeshRenderer>("PanB");
  Material* asset = MaterialLibrary::of(engine).find("Skillet");
  ASSERT_NE(asset, nullptr);
  const Color grey(0.2f, 0.2f, 0.2f, 1.f);
  const Color red(1.f, 0.f, 0.f, 1.f);
  ASSERT_EQ(&a.sharedMaterial(), asset);
  ASSERT_EQ(&b.sharedMaterial(), asset);
  EXPECT_EQ(a.renderMaterial().color(), grey);

  // A's own instance: a copy of the asset; editing it touches neither the asset nor B.
  a.material().setColor(red);
  a.material().setFloat("Vector1_value1", 0.9f);
  EXPECT_TRUE(a.hasInstanceMaterial());
  EXPECT_NE(&a.material(), asset);
  EXPECT_EQ(a.renderMaterial().color(), red);
  EXPECT_FLOAT_EQ(a.renderMaterial().getFloat("Vector1_value1"), 0.9f);
  EXPECT_EQ(asset->color(), grey);
  EXPECT_FLOAT_EQ(asset->getFloat("Vector1_value1"), 0.5f);
  EXPECT_FALSE(b.hasInstanceMaterial());
  EXPECT_EQ(b.renderMaterial().color(), grey);
  EXPECT_FLOAT_EQ(b.renderMaterial().getFloat("Vector1_value1"), 0.5f);

  // An edit of the shared asset through B: B draws it and A's shared material is the same asset; A keeps
  // drawing its own instance.
  b.sharedMaterial().setColor(Color(0.f, 0.f, 1.f, 1.f));
  b.sharedMaterial().setFloat("Vector1_value2", 0.25f);
  EXPECT_EQ(asset->color(), Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(b.renderMaterial().color(), Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(a.sharedMaterial().color(), Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_FLOAT_EQ(a.sharedMaterial().getFloat("Vector1_value2"), 0.25f);
  EXPECT_EQ(a.renderMaterial().color(), red);
  EXPECT_FALSE(b.hasInstanceMaterial());

  // Frames going by change none of it, and the scene's material name was found in the library.
  step(5);
  EXPECT_EQ(a.renderMaterial().color(), red);
  EXPECT_EQ(b.renderMaterial().color(), Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_FALSE(log.contains("is not in the material library", LogLevel::Warning));
}

// ---- a ray against one layer ---------------------------------------------------------------------------

TEST_F(EngineFixtureScene, ARayOnTheBandLayerHitsTheBandThroughTheShelfAbove) {
  Physics& physics = Physics::of(engine);
  SceneObject& band = object("Band");
  ASSERT_EQ(engine.layerName(band.layer()), "BandLayer");
  ASSERT_EQ(engine.layerName(object("Shelf").layer()), "Props");
  const uint32_t bandMask = physics.layerMask("BandLayer");
  const Vec3 origin(10, 5, 5);
  const Vec3 down(0, -1, 0);

  // Shelf (Props, top face y = 2.1) lies nearer; the band's top face is at y = 0.1, the floor's (also
  // BandLayer) at y = -1.9.
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(origin, down, 100.f, bandMask, hit));
  EXPECT_EQ(hit.object, &band);
  EXPECT_EQ(hit.collider, band.getComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-4f);

  // The same ray on every layer stops at the shelf, so the mask is what let it through.
  RaycastHit any;
  ASSERT_TRUE(physics.raycast(origin, down, 100.f, Physics::kAllLayers, any));
  EXPECT_EQ(any.object, &object("Shelf"));
  EXPECT_NEAR(any.distance, 2.9f, 1e-4f);

  // Too short to reach the band, and on a layer nothing is on: no hit.
  RaycastHit none;
  EXPECT_FALSE(physics.raycast(origin, down, 4.8f, bandMask, none));
  EXPECT_FALSE(physics.raycast(origin, down, 100.f, physics.layerMask("Meals"), none));

  // With the band moved aside, the same ray goes on to the floor below it on the same layer.
  band.setPosition(Vec3(20, 0, 5));
  ASSERT_TRUE(physics.raycast(origin, down, 100.f, bandMask, hit));
  EXPECT_EQ(hit.object, &object("Floor"));
  EXPECT_NEAR(hit.distance, 6.9f, 1e-4f);
}

}  // namespace
