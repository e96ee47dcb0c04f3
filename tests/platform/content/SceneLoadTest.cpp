// Loading good scenes: every field kind, templates with overrides, scene replacement, the build list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ContentTestTypes.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"

using namespace platform;
using contenttest::FancyLabel;
using contenttest::Heat;
using contenttest::Label;
using contenttest::Probe;
using contenttest::TestConfig;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/platform/content/fixtures";

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    contenttest::registerContentTestTypes();
    Probe::events().clear();
    Probe::instance() = {};
    log::setEchoToStderr(false);
    ASSERT_TRUE(scenes().setContentFolder(kFixtures));
  }
  void TearDown() override {
    if (!copy_.empty()) std::filesystem::remove_all(copy_);
    log::setEchoToStderr(true);
  }
  SceneManager& scenes() { return SceneManager::of(engine); }
  SceneObject& object(std::string_view path) {
    std::size_t slash = path.find('/');
    SceneObject* root = engine.findIncludingInactive(path.substr(0, slash));
    SceneObject* o = root && slash != std::string_view::npos ? root->findChild(path.substr(slash + 1)) : root;
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& comp(std::string_view path, std::size_t index = 0) {
    SceneObject& o = object(path);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
      if (auto* t = dynamic_cast<T*>(o.componentAt(i)))
        if (seen++ == index) return *t;
    ADD_FAILURE() << "no component on " << path;
    std::abort();
  }
  /// A copy of the fixtures to edit (removed after the test), and a way to rewrite one of its scenes.
  std::filesystem::path copyOfFixtures(const std::string& tag) {
    copy_ = std::filesystem::temp_directory_path() / ("skillet-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(copy_);
    std::filesystem::copy(kFixtures, copy_, std::filesystem::copy_options::recursive);
    return copy_;
  }
  void writeScene(const char* file, const char* text) { std::ofstream(copy_ / "scenes" / file) << text; }
  bool happened(const std::string& e) const {
    auto& ev = Probe::events();
    return std::find(ev.begin(), ev.end(), e) != ev.end();
  }

  Engine engine;
  LogCapture capture;
  std::filesystem::path copy_;
};

TEST_F(SceneLoad, EveryFieldKindIsSet) {
  ASSERT_TRUE(scenes().loadSceneNow("Level1"))
      << (scenes().lastErrors().empty() ? "" : scenes().lastErrors()[0]);
  EXPECT_EQ(scenes().activeSceneName(), "Level1");
  EXPECT_EQ(scenes().activeSceneBuildIndex(), 1);

  SceneObject& gm = object("GameManager");
  EXPECT_EQ(gm.tag(), "Manager");
  EXPECT_EQ(engine.layerName(gm.layer()), "BandLayer");
  EXPECT_EQ(gm.localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(gm.localEulerAngles().y, 90.f, 1e-3f);
  EXPECT_EQ(gm.localScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(gm.isScreenSpace());

  Probe& p = comp<Probe>("GameManager");
  EXPECT_EQ(p.count, 42);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.title, "RAW!");
  EXPECT_EQ(p.offset, Vec2(0.5f, -1.f));
  EXPECT_EQ(p.target, Vec3(1, 2, 300));
  EXPECT_NEAR(p.tint.r, 1.f, 1e-6f);
  EXPECT_NEAR(p.tint.g, 128.f / 255.f, 1e-6f);
  EXPECT_NEAR(p.tint.b, 0.f, 1e-6f);
  EXPECT_NEAR(p.tint.a, 64.f / 255.f, 1e-6f);
  EXPECT_EQ(p.heat, Heat::Hot);
  EXPECT_EQ(p.other.get(), &object("GameManager/Pans"));
  // A component field given an object picks that object's component of the field's type (a subtype counts).
  EXPECT_EQ(p.label.get(), &comp<FancyLabel>("GameManager/Fancy"));
  EXPECT_EQ(p.numbers, (std::vector<int32_t>{1, -2, 2147483647, -2147483648, 7}));
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].get(), &object("GameManager/Pans"));
  EXPECT_EQ(p.objects[1].get(), nullptr);
  EXPECT_EQ(p.objects[2].get(), &gm);
  ASSERT_EQ(p.labels.size(), 2u);
  EXPECT_EQ(p.labels[0]->text, "second");  // picked by component id
  EXPECT_EQ(p.labels[1]->text, "fancy");
  EXPECT_EQ(p.grid, (std::vector<std::vector<float>>{{1, 2}, {}, {3.5f}}));
  EXPECT_EQ(p.heats, (std::vector<Heat>{Heat::Cold, Heat::Warm}));
  ASSERT_EQ(p.meals.size(), 2u);
  EXPECT_EQ(p.meals[0].kind, "steak");
  EXPECT_EQ(p.meals[0].count, 2);
  EXPECT_EQ(p.meals[0].tint, Color(1, 0, 0, 1));
  EXPECT_EQ(p.meals[1].kind, "egg");
  EXPECT_EQ(p.favourite.kind, "pizza");
  EXPECT_EQ(p.favourite.tint, Color(0, 1, 0, 1));
  EXPECT_EQ(p.picture.name, "steak_icon");

  // Records: loaded once and shared by both fields that name the file, nested records too.
  ASSERT_TRUE(p.config);
  EXPECT_EQ(p.config.get(), p.config2.get());
  EXPECT_EQ(p.config.path, "records/GameConfig.json");
  EXPECT_FLOAT_EQ(p.config->speed, 4.5f);
  EXPECT_EQ(p.config->lives, 3);
  EXPECT_EQ(p.config->heat, Heat::Warm);
  EXPECT_EQ(p.config->names, (std::vector<std::string>{"Level1", "Level2"}));
  ASSERT_EQ(p.config->meals.size(), 1u);
  EXPECT_EQ(p.config->meals[0].kind, "bacon");
  ASSERT_TRUE(p.config->palette);
  ASSERT_EQ(p.config->palette->colors.size(), 2u);
  EXPECT_EQ(p.config->palette->colors[1], Color(0, 1, 0, 1));
  EXPECT_FALSE(p.palette);  // not set in the file

  // Operations bound by name call the target's operation.
  Probe& canvasProbe = comp<Probe>("Canvas");
  p.onPress.invoke();
  EXPECT_EQ(canvasProbe.pings, 2);

  // Disabled component, inactive object, screen-space rect.
  EXPECT_FALSE(comp<Label>("GameManager", 0).enabled());
  EXPECT_FALSE(object("GameManager/Fancy").activeSelf());
  SceneObject& canvas = object("Canvas");
  EXPECT_TRUE(canvas.isScreenSpace());
  EXPECT_EQ(canvas.layer(), 5);
  EXPECT_EQ(canvas.anchoredPosition(), Vec2(10, 20));
  EXPECT_EQ(canvas.size(), Vec2(1080, 1920));
  EXPECT_EQ(canvas.anchorMax(), Vec2(1, 1));
  EXPECT_EQ(canvas.pivot(), Vec2(0.5f, 0));
  EXPECT_EQ(engine.roots().size(), 2u);
  EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(SceneLoad, AwakeRunsInFileOrderAfterEveryFieldIsSet) {
  ASSERT_TRUE(scenes().loadSceneNow("Level1"));
  // Canvas's Probe is referenced by GameManager's operations but comes later in the file; both see
  // their own fields in awake.
  EXPECT_EQ(Probe::events(), (std::vector<std::string>{"awake GameManager count=42", "enable GameManager",
                                                       "awake Canvas count=7", "enable Canvas"}));
}

TEST_F(SceneLoad, TemplatesAreInstancedWithOverridesAndTheirOwnReferences) {
  ASSERT_TRUE(scenes().loadSceneNow("Templated"))
      << (scenes().lastErrors().empty() ? "" : scenes().lastErrors()[0]);
  Probe& left = comp<Probe>("PanLeft");
  Probe& right = comp<Probe>("PanRight");
  // Each instance's references point inside that instance.
  EXPECT_EQ(left.other.get(), &object("PanLeft/Lid"));
  EXPECT_EQ(right.other.get(), &object("PanRight/Lid"));
  EXPECT_EQ(left.label.get(), &comp<Label>("PanLeft/Lid"));
  EXPECT_EQ(right.label.get(), &comp<Label>("PanRight/Lid"));
  ASSERT_EQ(right.onPress.bindings.size(), 1u);
  EXPECT_EQ(right.onPress.bindings[0].target.get(), &object("PanRight"));
  // Template values unless overridden.
  EXPECT_EQ(left.count, 5);
  EXPECT_EQ(right.count, 9);
  EXPECT_EQ(right.numbers, std::vector<int32_t>{4});
  EXPECT_EQ(right.title, "right");
  EXPECT_EQ(left.title, "");
  EXPECT_EQ(object("PanLeft").tag(), "Pan");
  EXPECT_EQ(object("PanLeft").localPosition(), Vec3(-1, 0, 0));
  EXPECT_EQ(object("PanRight").localPosition(), Vec3(1, 0, 0));
  EXPECT_TRUE(object("PanLeft/Lid").activeSelf());
  EXPECT_FALSE(object("PanRight/Lid").activeSelf());
  EXPECT_EQ(object("PanLeft/Lid").localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(object("PanRight/Lid").localPosition(), Vec3(0, 2, 0));
  EXPECT_EQ(comp<Label>("PanLeft/Lid").text, "lid");
  EXPECT_EQ(comp<Label>("PanRight/Lid").text, "right lid");
  EXPECT_EQ(object("PanRight/Lid/BigKnob").tag(), "Knob");
  EXPECT_EQ(object("PanLeft/Lid/Knob").tag(), "Untagged");
  // Components and children added by the instance.
  EXPECT_EQ(comp<Label>("PanRight").text, "extra");
  EXPECT_EQ(object("PanRight").childCount(), 2u);
  EXPECT_EQ(object("PanRight").child(1)->name(), "Handle");
  // A template inside a template, with its own override and a reference into the inner instance.
  EXPECT_EQ(comp<Probe>("Stove/Inner").count, 6);
  EXPECT_EQ(comp<Probe>("Stove/Inner").other.get(), &object("Stove/Inner/Lid"));
  EXPECT_EQ(comp<Probe>("Stove").other.get(), &object("Stove/Inner/Lid"));
  // References from the scene into template instances.
  Probe& m = comp<Probe>("Manager");
  EXPECT_EQ(m.other.get(), &object("PanRight/Lid/BigKnob"));
  EXPECT_EQ(m.label.get(), &comp<Label>("PanRight/Lid"));
  ASSERT_EQ(m.objects.size(), 4u);
  EXPECT_EQ(m.objects[0].get(), &object("PanLeft"));
  EXPECT_EQ(m.objects[1].get(), &object("PanRight"));
  EXPECT_EQ(m.objects[2].get(), &object("PanRight/Handle"));
  EXPECT_EQ(m.objects[3].get(), &object("Stove/Inner/Lid"));
}

TEST_F(SceneLoad, ReplacingTheSceneRunsTheOldScenesStepsFirstAndForgetsItsSingletons) {
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  ASSERT_TRUE(Probe::instance());
  engine.step(1.f / 60.f);  // the loader scene's start steps
  SceneObject& kept = engine.createObject("KeptAcrossScenes");
  engine.keepAcrossScenes(kept);
  ObjectRef boot = object("Boot");
  CompRef<Probe> oldInstance = Probe::instance();
  Probe::events().clear();

  ASSERT_TRUE(scenes().loadScene("Level1"));
  EXPECT_TRUE(scenes().hasPendingLoad());
  EXPECT_EQ(scenes().activeSceneName(), "Loader");  // queued until the end of the frame
  EXPECT_TRUE(boot);
  engine.step(1.f / 60.f);

  EXPECT_FALSE(scenes().hasPendingLoad());
  EXPECT_EQ(scenes().activeSceneName(), "Level1");
  EXPECT_FALSE(boot);
  EXPECT_FALSE(oldInstance);  // the old scene's singleton reads absent
  EXPECT_NE(engine.find("KeptAcrossScenes"), nullptr);
  EXPECT_EQ(engine.find("Camera"), nullptr);
  ASSERT_GE(Probe::events().size(), 3u);
  EXPECT_EQ(Probe::events()[0], "disable Boot");
  EXPECT_EQ(Probe::events()[1], "destroy Boot");
  EXPECT_EQ(Probe::events()[2], "awake GameManager count=42");
  // The new scene's singleton found the slot empty in its awake and registered itself.
  ASSERT_TRUE(Probe::instance());
  EXPECT_EQ(&Probe::instance()->object(), engine.find("GameManager"));
}

TEST_F(SceneLoad, ASceneLoadedAtTheEndOfAFrameIsStartedBeforeThatFrameIsDrawn) {
  // What the renderer would see: the lifecycle log as it stands when the Render stage begins.
  struct RenderWatch : EngineSystem {
    explicit RenderWatch(Engine&) {}
    void onStage(FrameStage s) override {
      if (s == FrameStage::Render) seen = Probe::events();
    }
    std::vector<std::string> seen;
  };
  RenderWatch& watch = engine.system<RenderWatch>();
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  engine.step(1.f / 60.f);
  Probe::events().clear();

  ASSERT_TRUE(scenes().loadScene("Level1"));
  engine.step(1.f / 60.f);
  EXPECT_NE(std::find(watch.seen.begin(), watch.seen.end(), "start GameManager"), watch.seen.end());
  engine.step(1.f / 60.f);
  EXPECT_EQ(std::count(Probe::events().begin(), Probe::events().end(), "start GameManager"), 1);
}

TEST_F(SceneLoad, LoadByBuildIndex) {
  EXPECT_EQ(scenes().sceneCount(), 3);
  EXPECT_EQ(scenes().sceneNameAt(2), "Templated");
  ASSERT_TRUE(scenes().loadScene(2));
  engine.step(1.f / 60.f);
  EXPECT_EQ(scenes().activeSceneName(), "Templated");
  EXPECT_EQ(scenes().activeSceneBuildIndex(), 2);
  ASSERT_TRUE(scenes().loadSceneNow(0));
  EXPECT_EQ(scenes().activeSceneName(), "Loader");
  EXPECT_NE(engine.find("Boot"), nullptr);
}

TEST_F(SceneLoad, UnknownOrBrokenSceneLeavesTheCurrentSceneRunning) {
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  ObjectRef boot = object("Boot");
  const std::size_t objects = engine.objectCount();
  Probe::events().clear();

  struct Case {
    std::function<bool()> load;
    std::string message;
  };
  const Case cases[] = {
      {[&] { return scenes().loadScene("Nope"); }, "unknown scene 'Nope' (no file scenes/Nope.json)"},
      {[&] { return scenes().loadScene(3); }, "build index 3 out of range (the build list has 3 scenes)"},
      {[&] { return scenes().loadScene(-1); }, "build index -1 out of range (the build list has 3 scenes)"},
      {[&] { return scenes().loadSceneNow("bad_unknown_component"); },
       "scenes/bad_unknown_component.json: Root: components[0]: unknown component type 'NoSuchScript'"},
  };
  for (const Case& c : cases) {
    capture.clear();
    EXPECT_FALSE(c.load()) << c.message;
    ASSERT_EQ(scenes().lastErrors().size(), 1u) << c.message;
    EXPECT_EQ(scenes().lastErrors()[0], c.message);
    EXPECT_TRUE(capture.contains(c.message, LogLevel::Error)) << c.message;
    EXPECT_FALSE(scenes().hasPendingLoad());
    engine.step(1.f / 60.f);
    EXPECT_EQ(scenes().activeSceneName(), "Loader");
    EXPECT_TRUE(boot);
    EXPECT_EQ(engine.objectCount(), objects);
  }
  // Nothing of the old scene was stopped.
  for (const std::string& e : Probe::events()) EXPECT_EQ(e.rfind("awake", 0), std::string::npos) << e;
  EXPECT_FALSE(happened("disable Boot"));
}

TEST_F(SceneLoad, ValidateOnlyChecksAndCreatesNothing) {
  std::vector<std::string> errors;
  EXPECT_TRUE(scenes().validateScene("Templated", errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(scenes().validateScene("bad_dangling_reference", errors));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(engine.objectCount(), 0u);
  EXPECT_TRUE(Probe::events().empty());
}

TEST_F(SceneLoad, RecordLoadedByPathOutsideAScene) {
  RecordRef<TestConfig> config;
  ContentFolder folder(kFixtures);
  ASSERT_TRUE(loadRecord(folder, "records/GameConfig.json", config));
  EXPECT_EQ(config->lives, 3);
  EXPECT_EQ(config.path, "records/GameConfig.json");
  std::vector<std::string> errors;
  EXPECT_FALSE(loadRecord(folder, "records/Palette.json", config, &errors));
  EXPECT_FALSE(config);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "records/Palette.json is a TestPalette record (expected TestConfig)");
}

TEST_F(SceneLoad, MissingBuildListIsReported) {
  EXPECT_FALSE(scenes().setContentFolder(kFixtures + "/scenes"));
  EXPECT_EQ(scenes().sceneCount(), 0);
  EXPECT_TRUE(capture.contains("scenes.json: missing file", LogLevel::Error));
}

// A level change reads and checks the scene only the first time: later loads of it (the next level, a
// retry) build the checked form kept from then. A scene that failed its checks is not kept, so a fixed
// file loads; another content folder is read anew.
TEST_F(SceneLoad, ASceneIsReadAndCheckedOnceARun) {
  const std::filesystem::path root = copyOfFixtures("scene-cache");
  ASSERT_TRUE(scenes().setContentFolder(root.string()));
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));

  writeScene("Loader.json", "{ not json");  // read no more this run
  ASSERT_TRUE(scenes().loadScene("Loader"));
  engine.step(1.f / 60.f);
  EXPECT_NE(engine.find("Boot"), nullptr);

  writeScene("Level1.json", "{ not json");
  EXPECT_FALSE(scenes().loadSceneNow("Level1"));
  writeScene("Level1.json", R"({"objects": [{"name": "Fixed"}]})");
  ASSERT_TRUE(scenes().loadSceneNow("Level1"));
  EXPECT_NE(engine.find("Fixed"), nullptr);

  ASSERT_TRUE(scenes().setContentFolder(root.string()));
  EXPECT_FALSE(scenes().loadSceneNow("Loader"));
}

// The build list's scenes read and checked ahead on threads of their own: a load takes
// what was read; a scene whose read-ahead failed is read again by its load, which reports its faults;
// a layer the game named meanwhile does not shift the scene's layers; another content folder stops it.
TEST_F(SceneLoad, ScenesReadAheadAreWhatTheirLoadsWouldHaveRead) {
  const std::filesystem::path root = copyOfFixtures("read-ahead");
  auto readAheadDone = [&] {
    while (scenes().readingAhead()) std::this_thread::yield();
  };
  writeScene("Templated.json", "{ not json");
  ASSERT_TRUE(scenes().setContentFolder(root.string()));
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  scenes().readAhead();
  readAheadDone();
  const int intruder = engine.layerIndex("Intruder");  // the index the read ahead gave BandLayer
  ASSERT_TRUE(scenes().loadSceneNow("Level1"));        // so it is read again here
  EXPECT_EQ(object("GameManager").layer(), engine.layerIndex("BandLayer"));
  EXPECT_NE(object("GameManager").layer(), intruder);

  ASSERT_TRUE(scenes().setContentFolder(root.string()));  // afresh: every scene is read ahead again
  scenes().readAhead();
  readAheadDone();
  writeScene("Level1.json", R"({"objects": [{"name": "Changed"}]})");  // too late: it was read ahead
  ASSERT_TRUE(scenes().loadSceneNow("Level1"));
  EXPECT_EQ(engine.find("Changed"), nullptr);
  EXPECT_EQ(object("GameManager").layer(), engine.layerIndex("BandLayer"));

  EXPECT_FALSE(scenes().loadSceneNow("Templated"));
  ASSERT_FALSE(scenes().lastErrors().empty());
  EXPECT_NE(scenes().lastErrors().front().find("scenes/Templated.json: malformed JSON"), std::string::npos)
      << scenes().lastErrors().front();

  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  scenes().readAhead();  // nothing left to read but the broken scene
  readAheadDone();
  ASSERT_TRUE(scenes().setContentFolder(root.string()));
  scenes().readAhead();
  ASSERT_TRUE(scenes().setContentFolder(kFixtures));  // stops it wherever it is
  EXPECT_FALSE(scenes().readingAhead());
  ASSERT_TRUE(scenes().loadSceneNow("Level1"));
  EXPECT_NE(engine.find("GameManager"), nullptr);
}

}  // namespace
