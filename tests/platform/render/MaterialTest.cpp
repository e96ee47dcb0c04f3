/*
 * Checks when renderers share a material from the engine's library and when they work on a private
 * copy. The fixture adds one material, "Meal", to the library of a fresh engine, and renderers
 * refer to it by name. sharedMaterial() gives the library's object, material() makes a private
 * copy on first use, and renderMaterial() gives the copy if there is one and the shared object
 * otherwise. The file-loading tests also check that library entries keep their address, since
 * renderers hold references to them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {
struct MaterialFixture : ::testing::Test {
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this reference is
  // taken from it.
  MaterialLibrary& lib = MaterialLibrary::of(engine);
  MaterialFixture() {
    // The echo switch does not belong to this engine, so the destructor turns it back on for tests
    // that run later in the same process.
    log::setEchoToStderr(false);
    Material meal("Meal", "MealCook");
    meal.setFloat("Vector1_value1", 0.2f);
    meal.setColor("_BaseColor", Color(1, 1, 1, 1));
    lib.add(meal);
  }
  ~MaterialFixture() override { log::setEchoToStderr(true); }
  // Tests keep the returned reference while they create more objects, so components must not move
  // when the engine grows.
  MeshRenderer& renderer(const char* name) {
    auto& r = engine.createObject(name).addComponent<MeshRenderer>();
    r.materialName = "Meal";
    return r;
  }
};
}  // namespace

TEST_F(MaterialFixture, FirstPerObjectAccessCopiesAndEditsStayOnThatRenderer) {
  MeshRenderer& a = renderer("A");
  MeshRenderer& b = renderer("B");
  EXPECT_FALSE(a.hasInstanceMaterial());
  EXPECT_EQ(&a.sharedMaterial(), &b.sharedMaterial());

  Material& own = a.material();
  EXPECT_TRUE(a.hasInstanceMaterial());
  EXPECT_NE(&own, &a.sharedMaterial());
  EXPECT_FLOAT_EQ(own.getFloat("Vector1_value1"), 0.2f);  // copied from the shared one
  EXPECT_EQ(&a.material(), &own);                         // the same instance from then on

  own.setFloat("Vector1_value1", 0.9f);
  // The 0.9 written to the copy must not reach the library's object or b, which still draws with
  // that object.
  EXPECT_FLOAT_EQ(a.sharedMaterial().getFloat("Vector1_value1"), 0.2f);
  EXPECT_FLOAT_EQ(b.renderMaterial().getFloat("Vector1_value1"), 0.2f);
  // Reading through renderMaterial() must not create a copy as material() does.
  EXPECT_FALSE(b.hasInstanceMaterial());
  EXPECT_FLOAT_EQ(a.renderMaterial().getFloat("Vector1_value1"), 0.9f);
}

TEST_F(MaterialFixture, EditingTheSharedMaterialReachesEveryRendererWithoutItsOwnInstance) {
  MeshRenderer& a = renderer("A");
  MeshRenderer& b = renderer("B");
  a.material();  // A has its own look now
  b.sharedMaterial().setColor("_BaseColor", Color(1, 0, 0, 1));
  EXPECT_EQ(b.renderMaterial().color(), Color(1, 0, 0, 1));
  // "C" is created after the edit, so the colour must come from the library's material and not
  // from an update pushed to existing renderers.
  EXPECT_EQ(renderer("C").renderMaterial().color(), Color(1, 0, 0, 1));
  // A was copied while the base colour was still white, and later edits to the shared material do
  // not reach it.
  EXPECT_EQ(a.renderMaterial().color(), Color(1, 1, 1, 1));
  EXPECT_EQ(lib.find("Meal")->color(), Color(1, 0, 0, 1));
  // A renderer that asks for its own instance after the edit starts from the edited asset.
  EXPECT_EQ(renderer("D").material().color(), Color(1, 0, 0, 1));
}

TEST_F(MaterialFixture, CopiedRendererStartsWithTheTemplatesLookButNeverSharesIt) {
  MeshRenderer& tmpl = renderer("Template");
  tmpl.material().setFloat("Vector1_value1", 0.6f);
  SceneObject& copyObj = engine.instantiate(tmpl.object(), nullptr);
  MeshRenderer& copy = *copyObj.getComponent<MeshRenderer>();
  // Asked before material() is called on the copy, because that call would itself create an
  // instance and hide a missing one.
  ASSERT_TRUE(copy.hasInstanceMaterial());
  EXPECT_FLOAT_EQ(copy.material().getFloat("Vector1_value1"), 0.6f);
  copy.material().setFloat("Vector1_value1", 1.f);
  EXPECT_FLOAT_EQ(tmpl.material().getFloat("Vector1_value1"), 0.6f);

  // A template without an instance gives copies that use the shared material.
  SceneObject& plainCopy = engine.instantiate(renderer("Plain").object(), nullptr);
  EXPECT_FALSE(plainCopy.getComponent<MeshRenderer>()->hasInstanceMaterial());
}

TEST_F(MaterialFixture, SwitchingSharedMaterialDropsTheInstance) {
  lib.add(Material("Plate"));
  MeshRenderer& a = renderer("A");
  a.material().setFloat("Vector1_value1", 0.7f);
  a.setSharedMaterial("Plate");
  EXPECT_FALSE(a.hasInstanceMaterial());
  // Comparing addresses shows that the renderer now uses the library's entry and not a copy of it.
  EXPECT_EQ(&a.sharedMaterial(), lib.find("Plate"));
}

TEST_F(MaterialFixture, UnknownNameWarnsOnceAndGetsItsOwnDefaultMaterial) {
  LogCapture logs;
  MeshRenderer& a = renderer("A");
  a.materialName = "Missing";
  MeshRenderer& b = renderer("B");
  b.materialName = "Missing";
  Material& m = a.sharedMaterial();
  EXPECT_EQ(&b.sharedMaterial(), &m);
  EXPECT_EQ(logs.count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.contains("Missing", LogLevel::Warning));
  EXPECT_EQ(m.color(), Color::white());
  // Editing it does not touch the library's default.
  m.setColor(Color(0, 1, 0, 1));
  EXPECT_EQ(lib.defaultMaterial().color(), Color::white());
}

TEST_F(MaterialFixture, PropertiesByName) {
  Material m("X");
  EXPECT_FALSE(m.hasProperty("Vector1_alpha"));
  EXPECT_FLOAT_EQ(m.getFloat("Vector1_alpha"), 0.f);
  EXPECT_FLOAT_EQ(m.getFloat("Vector1_alpha", 0.5f), 0.5f);
  m.setFloat("Vector1_alpha", 0.85f);
  m.setFloat("Vector1_alpha", 0.9f);
  EXPECT_TRUE(m.hasProperty("Vector1_alpha"));
  EXPECT_FLOAT_EQ(m.getFloat("Vector1_alpha"), 0.9f);
  // The second write replaces 0.85 with 0.9 under the same name, so one entry remains.
  EXPECT_EQ(m.floats().size(), 1u);
  EXPECT_FALSE(m.hasColor("Vector1_alpha"));
}

TEST_F(MaterialFixture, LoadsTheMaterialFile) {
  const std::string dir = std::string(SKILLET_TEST_FIXTURES) + "/platform/render/fixtures/";
  // Taken before the load, to show afterwards that "Meal" is still the same object.
  Material& before = lib.shared("Meal");
  ASSERT_TRUE(lib.loadFromFile(dir + "materials.json"));
  const Material* steak = lib.find("Steak");
  ASSERT_NE(steak, nullptr);
  EXPECT_EQ(steak->shader(), "MealCook");
  EXPECT_FLOAT_EQ(steak->getFloat("Vector1_value1"), 0.25f);
  EXPECT_EQ(steak->color(), Color(1, 0.5f, 0.25f, 1));
  const Material* belt = lib.find("Belt");
  ASSERT_NE(belt, nullptr);
  EXPECT_EQ(belt->color(), Color(0.2f, 0.2f, 0.2f, 1));  // alpha defaults to 1
  EXPECT_EQ(belt->mainTextureOffset, Vec2(0.5f, 0));
  EXPECT_EQ(belt->mainTexture, "belt");
  EXPECT_EQ(&lib.shared("Meal"), &before);

  // Loading again replaces in place: renderers keep their references.
  const Material* steakBefore = steak;
  ASSERT_TRUE(lib.loadFromFile(dir + "materials.json"));
  EXPECT_EQ(lib.find("Steak"), steakBefore);
}

TEST_F(MaterialFixture, BadMaterialFileNamesEveryFaultAndAddsNothing) {
  const std::string path = std::string(SKILLET_TEST_FIXTURES) + "/platform/render/fixtures/materials_bad.json";
  LogCapture logs;
  const std::size_t count = lib.size();
  EXPECT_FALSE(lib.loadFromFile(path));
  EXPECT_EQ(lib.size(), count);
  // A file with faults is refused as a whole, so no entry of this name may turn up in the library
  // either.
  EXPECT_EQ(lib.find("Good"), nullptr);
  // A loader that stopped at its first fault would log just one of these three.
  for (const char* field : {"floats.Vector1_value1", "colors._BaseColor", "'glow'"}) {
    EXPECT_TRUE(logs.contains(field, LogLevel::Error)) << field;
  }
  EXPECT_TRUE(logs.contains("materials_bad.json: material 1 'Broken'", LogLevel::Error));
  EXPECT_FALSE(lib.loadFromFile(path + ".missing"));
}
