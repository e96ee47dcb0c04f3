// Large inactive parts of a scene (a level's layouts) kept as a description until first needed: which
// parts qualify, that a part built late is exactly what it would have been built with the scene, and
// that every way of looking into it builds it first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"

using namespace platform;
using contenttest::Label;
using contenttest::Probe;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

/// A layout of ten objects named PREFIX0..PREFIX9 (ids BASE..BASE+9), inactive: PREFIX0 holds a Label
/// (component id BASE+50) and a Probe pointing inside and out; 1 holds 2 and 3, 4 holds 5 which holds 6.
/// Every Probe points at an object of the layout, at the hud's label and binds the hud's Ping.
json layout(const std::string& prefix, int base) {
  auto probe = [&](int k, int other) {
    return json{
        {"type", "Probe"},
        {"fields",
         {{"count", k},
          {"other", {{"ref", other}}},
          {"label", {{"ref", 900}}},
          {"onPress",
           json::array({{{"target", {{"ref", 900}}}, {"component", "Probe"}, {"operation", "Ping"}}})}}}};
  };
  auto node = [&](int k, int other) {
    return json{{"id", base + k},
                {"name", prefix + std::to_string(k)},
                {"components", json::array({probe(k, base + other)})}};
  };
  json n1 = node(1, 0), n4 = node(4, 6), n5 = node(5, 1);
  n1["children"] = json::array({node(2, 3), node(3, 2)});
  n5["children"] = json::array({node(6, 9)});
  n4["children"] = json::array({n5});
  json root = node(0, 3);
  root["active"] = false;
  root["components"].insert(root["components"].begin(),
                            json{{"type", "Label"}, {"id", base + 50}, {"fields", {{"text", prefix}}}});
  root["children"] = json::array({n1, n4, node(7, 8), node(8, 0), node(9, 4)});
  return root;
}

/// Game (a Probe pointing at layout A's top), Levels with layouts A, B and C, then Hud (Probe and Label,
/// id 900) after them in file order. `edit` changes the scene before it is written.
class PendingParts : public ::testing::Test {
 protected:
  void SetUp() override {
    contenttest::registerContentTestTypes();
    log::setEchoToStderr(false);
    root_ = fs::temp_directory_path() / ("skillet-pending-parts-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    std::ofstream(root_ / "scenes.json") << R"(["Layouts", "Empty"])";
    std::ofstream(root_ / "scenes" / "Empty.json") << R"({"objects": []})";
    scene_ = json{
        {"objects",
         json::array(
             {json{{"id", 1},
                   {"name", "Game"},
                   {"components",
                    json::array({json{{"type", "Probe"}, {"fields", {{"other", {{"ref", 100}}}}}}})}},
              json{{"id", 2},
                   {"name", "Levels"},
                   {"children", json::array({layout("A", 100), layout("B", 200), layout("C", 300)})}},
              json{{"id", 900},
                   {"name", "Hud"},
                   {"components", json::array({json{{"type", "Probe"}, {"fields", {{"count", 900}}}},
                                               json{{"type", "Label"}, {"fields", {{"text", "hud"}}}}})}}})}};
  }
  void TearDown() override {
    fs::remove_all(root_);
    log::setEchoToStderr(true);
  }

  void write() { std::ofstream(root_ / "scenes" / "Layouts.json") << scene_.dump(1); }
  json& levels() { return scene_["objects"][1]["children"]; }

  std::shared_ptr<SceneDescription> read() {
    write();
    ContentFolder folder(root_.string());
    ContentReader reader(folder, TypeRegistry::global());
    auto scene = std::make_shared<SceneDescription>();
    EXPECT_TRUE(reader.readScene("Layouts", *scene))
        << (reader.errors().empty() ? "" : reader.errors().front());
    return scene;
  }
  std::vector<std::string> pendingTops() {
    std::shared_ptr<SceneDescription> scene = read();
    planPendingParts(*scene);
    std::vector<std::string> names;
    for (const PendingPart& p : scene->pendingParts)
      names.push_back(scene->objects[static_cast<std::size_t>(p.root)].name);
    return names;
  }

  fs::path root_;
  json scene_;
};

std::string refName(const ObjectRef& r) {
  return r ? r->name() : std::string("none");
}

/// Every object depth first (its slot, generation, activity and each Probe's fields), but below the
/// layouts named in `closed` only their top objects.
void describe(const SceneObject& o, const std::vector<std::string>& closed, std::string& out) {
  out += o.name() + " slot " + std::to_string(o.id().slot) + "/" + std::to_string(o.id().generation) +
         (o.activeInHierarchy() ? " on" : " off");
  if (std::find(closed.begin(), closed.end(), o.name()) != closed.end()) {
    out += " (closed)\n";
    return;
  }
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    const Component* c = o.componentAt(i);
    out += " " + c->type().name;
    if (const auto* p = dynamic_cast<const Probe*>(c)) {
      out += "(" + std::to_string(p->count) + " other=" + refName(p->other) +
             " label=" + (p->label ? p->label->object().name() : std::string("none")) + " press=";
      for (const OperationBinding& b : p->onPress.bindings) out += refName(b.target) + "." + b.operation;
      out += ")";
    }
  }
  out += "\n";
  for (const SceneObject* ch : o.children()) describe(*ch, closed, out);
}

TEST_F(PendingParts, OnlyLargeInactivePartsNothingOutsidePointsIntoArePending) {
  EXPECT_EQ(pendingTops(), (std::vector<std::string>{"A0", "B0", "C0"}));

  struct Case {
    const char* what;
    std::function<void(json&)> edit;  // on the Game object's Probe fields, or the scene
    std::vector<std::string> pending;
  };
  const std::vector<Case> cases = {
      {"an object reference to a part's top object keeps it pending",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["objects"] = json::array({{{"ref", 200}}});
       },
       {"A0", "B0", "C0"}},
      {"an operation bound to a part's top object keeps it pending",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["onPress"] =
             json::array({{{"target", {{"ref", 200}}}, {"component", "Probe"}, {"operation", "Ping"}}});
       },
       {"A0", "B0", "C0"}},
      {"a reference to an object inside a part builds it with the scene",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["other"] = {{"ref", 105}};
       },
       {"B0", "C0"}},
      {"a reference to a component of a part's top object builds it with the scene",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["label"] = {{"ref", 200}, {"component", 250}};
       },
       {"A0", "C0"}},
      {"an operation bound inside a part builds it with the scene",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["onPress"] =
             json::array({{{"target", {{"ref", 306}}}, {"component", "Probe"}, {"operation", "Ping"}}});
       },
       {"A0", "B0"}},
      {"one part pointing into another builds the other with the scene",
       [](json& s) {
         s["objects"][1]["children"][0]["children"][3]["components"][0]["fields"]["other"] = {{"ref", 201}};
       },
       {"A0", "C0"}},
      {"an active subtree is built with the scene",
       [](json& s) { s["objects"][1]["children"][1]["active"] = true; },
       {"A0", "C0"}},
      {"a subtree of fewer than eight objects is built with the scene",
       [](json& s) {
         s["objects"][1]["children"][2]["children"] = json::array();
         s["objects"][1]["children"][2]["components"][1]["fields"]["other"] = nullptr;
       },
       {"A0", "B0"}},
      {"the outermost inactive subtree is the part",
       [](json& s) {
         s["objects"][0]["components"][0]["fields"]["other"] = nullptr;
         s["objects"][1]["active"] = false;
       },
       {"Levels"}},
  };
  const json original = scene_;
  for (const Case& c : cases) {
    scene_ = original;
    c.edit(scene_);
    EXPECT_EQ(pendingTops(), c.pending) << c.what;
  }
}

// The same run built eagerly and with pending parts: the same objects in the same slots, the same steps
// in the same order (the late-built layout's components keep their places before the hud's), the same
// references, and the slots a never-built layout kept come back as its destruction would have freed them.
TEST_F(PendingParts, APartBuiltWhenFirstNeededIsWhatItWouldHaveBeen) {
  std::shared_ptr<SceneDescription> planned = read();
  planPendingParts(*planned);
  ASSERT_EQ(planned->pendingParts.size(), 3u);
  auto play = [&](bool pending) {
    Probe::events().clear();
    Engine engine;
    engine.createObject("Kept");  // a slot taken before the scene, one freed and reused
    engine.destroyImmediate(engine.createObject("Gone"));
    if (pending)
      buildScene(engine, std::shared_ptr<const SceneDescription>(planned));
    else
      buildScene(engine, *planned);
    SceneObject* b = engine.findIncludingInactive("Levels")->child(1);
    EXPECT_EQ(b->isPendingBuild(), pending);
    engine.findIncludingInactive("Levels")->child(0)->setActive(true);  // layout A, before the first frame
    engine.step(1.f / 60.f);
    std::string out;
    for (const std::string& e : Probe::events()) out += e + "\n";
    for (const SceneObject* r : engine.roots()) describe(*r, {"B0", "C0"}, out);
    EXPECT_EQ(b->isPendingBuild(), pending) << "looking at the other layouts' tops leaves them pending";
    engine.unloadSceneObjects();
    engine.step(1.f / 60.f);
    for (int i = 0; i < 24; ++i) {
      const ObjectId id = engine.createObject("New").id();
      out += std::to_string(id.slot) + "/" + std::to_string(id.generation) + " ";
    }
    return out;
  };
  const std::string eager = play(false);
  EXPECT_NE(eager.find("start A9"), std::string::npos) << eager;
  EXPECT_EQ(play(true), eager);
}

TEST_F(PendingParts, EveryLookIntoAPartBuildsItFirst) {
  struct Case {
    const char* what;
    std::function<void(Engine&, SceneObject& top)> look;
  };
  const std::vector<Case> cases = {
      {"activation", [](Engine&, SceneObject& top) { top.setActive(true); }},
      {"its children", [](Engine&, SceneObject& top) { EXPECT_EQ(top.children().size(), 5u); }},
      {"its child count", [](Engine&, SceneObject& top) { EXPECT_EQ(top.childCount(), 5u); }},
      {"a child by index", [](Engine&, SceneObject& top) { EXPECT_NE(top.child(0), nullptr); }},
      {"a path", [](Engine&, SceneObject& top) { EXPECT_NE(top.findChild("B4/B5/B6"), nullptr); }},
      {"a path from an ancestor",
       [](Engine&, SceneObject& top) { EXPECT_NE(top.parent()->findChild("B0/B1/B3"), nullptr); }},
      {"a search of the inactive objects",
       [](Engine& e, SceneObject&) { EXPECT_NE(e.findIncludingInactive("B6"), nullptr); }},
      {"a component", [](Engine&, SceneObject& top) { EXPECT_NE(top.getComponent<Label>(), nullptr); }},
      {"a component by type name",
       [](Engine&, SceneObject& top) { EXPECT_NE(top.findComponentByTypeName("Probe"), nullptr); }},
      {"the component count", [](Engine&, SceneObject& top) { EXPECT_EQ(top.componentCount(), 2u); }},
      {"the inactive components below an ancestor",
       [](Engine&, SceneObject& top) {
         std::vector<Probe*> probes;
         top.parent()->getComponentsInChildren(probes, true);
         EXPECT_EQ(probes.size(), 30u);  // A was built with the scene, B and C are built by the walk
       }},
      {"a new component, after the described ones",
       [](Engine&, SceneObject& top) {
         top.addComponent<Label>();
         EXPECT_EQ(top.componentCount(), 3u);
         EXPECT_NE(dynamic_cast<Probe*>(top.componentAt(1)), nullptr);
       }},
      {"a new child, after the described ones",
       [](Engine& e, SceneObject& top) {
         SceneObject& extra = e.createObject("Extra");
         extra.setParent(&top);
         EXPECT_EQ(top.childCount(), 6u);
         EXPECT_EQ(top.child(5), &extra);
       }},
      {"a copy",
       [](Engine& e, SceneObject& top) { EXPECT_EQ(e.instantiate(top, nullptr).childCount(), 5u); }},
  };
  // Layout A is built with the scene (the Game's Probe points inside it); B is pending.
  scene_["objects"][0]["components"][0]["fields"]["other"] = {{"ref", 105}};
  write();
  for (const Case& c : cases) {
    Engine engine;
    SceneManager& scenes = SceneManager::of(engine);
    ASSERT_TRUE(scenes.setContentFolder(root_.string()));
    ASSERT_TRUE(scenes.loadSceneNow("Layouts"));
    SceneObject& top = *engine.findIncludingInactive("Levels")->child(1);
    ASSERT_TRUE(top.isPendingBuild()) << c.what;
    c.look(engine, top);
    EXPECT_FALSE(top.isPendingBuild()) << c.what;
    SceneObject* deepest = top.findChild("B4/B5/B6");
    ASSERT_NE(deepest, nullptr) << c.what;
    auto* probe = deepest->getComponent<Probe>();
    ASSERT_NE(probe, nullptr) << c.what;
    EXPECT_EQ(refName(probe->other), "B9") << c.what;
    EXPECT_EQ(probe->label->text, "hud") << c.what;
  }
}

TEST_F(PendingParts, LooksThatStayOutsideAPartLeaveItPending) {
  write();
  Engine engine;
  SceneManager& scenes = SceneManager::of(engine);
  ASSERT_TRUE(scenes.setContentFolder(root_.string()));
  ASSERT_TRUE(scenes.loadSceneNow("Layouts"));
  SceneObject& levels = *engine.findIncludingInactive("Levels");
  SceneObject& b = *levels.child(1);
  std::vector<Probe*> probes;
  levels.getComponentsInChildren(probes);  // active ones only
  EXPECT_EQ(engine.find("B6"), nullptr);   // inactive
  b.setActive(false);
  b.setLocalPosition(Vec3(1, 2, 3));
  b.setName("Renamed");
  engine.step(1.f / 60.f);
  EXPECT_TRUE(b.isPendingBuild());
  EXPECT_TRUE(probes.empty());

  // Built after what it points at went away: the reference reads none, as it would have.
  engine.destroyImmediate(*engine.find("Hud"));
  b.setActive(true);
  SceneObject* deepest = b.findChild("B4/B5/B6");
  ASSERT_NE(deepest, nullptr);
  EXPECT_FALSE(deepest->getComponent<Probe>()->label);
  EXPECT_EQ(deepest->getComponent<Probe>()->onPress.bindings.front().target.get(), nullptr);

  // A layout never built goes with its scene; the next scene loads.
  ASSERT_TRUE(scenes.loadSceneNow("Empty"));
  EXPECT_EQ(engine.objectCount(), 0u);
}

}  // namespace
