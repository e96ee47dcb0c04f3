#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

using namespace platform;

namespace {
std::vector<std::string> drawOrder(Engine& engine) {
  std::vector<std::string> names;
  for (MeshRenderer* r : RenderWorld::of(engine).renderers()) names.push_back(r->object().name());
  return names;
}
}  // namespace

// The draw list keeps the order renderers became enabled in, through removals, re-enables and the
// destruction of a whole subtree (holes close up when the list is read).
TEST(RenderWorld, DrawListKeepsEnableOrderThroughRemovals) {
  Engine engine;
  SceneObject& parent = engine.createObject("P");
  std::vector<MeshRenderer*> r;
  for (const char* name : {"A", "B", "C", "D", "E"})
    r.push_back(&engine.createObject(name, &parent).addComponent<MeshRenderer>());
  EXPECT_EQ(drawOrder(engine), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  r[1]->setEnabled(false);
  r[3]->object().setActive(false);
  EXPECT_EQ(drawOrder(engine), (std::vector<std::string>{"A", "C", "E"}));
  r[1]->setEnabled(true);  // back at the end
  EXPECT_EQ(drawOrder(engine), (std::vector<std::string>{"A", "C", "E", "B"}));
  r[1]->setEnabled(false);
  r[1]->setEnabled(true);  // removed and added again before anybody read the list
  r[3]->object().setActive(true);
  EXPECT_EQ(drawOrder(engine), (std::vector<std::string>{"A", "C", "E", "B", "D"}));

  engine.destroyImmediate(parent);
  EXPECT_TRUE(drawOrder(engine).empty());
}

// A large scene unloaded without the list being read in between: the list closes up on its own.
TEST(RenderWorld, ManyRemovalsInARow) {
  Engine engine;
  SceneObject& root = engine.createObject("Root");
  for (int i = 0; i < 10000; ++i)
    engine.createObject("R" + std::to_string(i), &root).addComponent<MeshRenderer>();
  SceneObject& keep = engine.createObject("Keep");
  keep.addComponent<MeshRenderer>();
  engine.destroyImmediate(root);
  EXPECT_EQ(drawOrder(engine), (std::vector<std::string>{"Keep"}));
}
