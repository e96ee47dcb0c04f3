#include <gtest/gtest.h>

#include "framework/singleton/NonPersistentSingleton.h"
#include "framework/singleton/PersistentSingleton.h"
#include "../support/FrameworkTestSupport.h"

using platform::Engine;
using Reusable::Singleton::NonPersistentSingleton;
using Reusable::Singleton::PersistentSingleton;

namespace {

// A manager whose own creation work counts how often it ran.
class CountingManager : public NonPersistentSingleton<CountingManager> {
  SKILLET_COMPONENT(CountingManager)
 public:
  int ownWork = 0;
  bool wasInstanceDuringOwnWork = false;
  void awake() override {
    NonPersistentSingleton::awake();
    ++ownWork;
    wasInstanceDuringOwnWork = Instance() == this;
  }
};
const platform::TypeInfo& CountingManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CountingManager>("CountingManager").build();
  return info;
}

class OtherManager : public NonPersistentSingleton<OtherManager> {
  SKILLET_COMPONENT(OtherManager)
};
const platform::TypeInfo& OtherManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<OtherManager>("OtherManager").build();
  return info;
}

class KeptManager : public PersistentSingleton<KeptManager> {
  SKILLET_COMPONENT(KeptManager)
};
const platform::TypeInfo& KeptManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<KeptManager>("KeptManager").build();
  return info;
}

}  // namespace

TEST(NonPersistentSingleton, AbsentUntilCreated) {
  Engine e;
  EXPECT_EQ(CountingManager::Instance(), nullptr);
  auto& m = fwtest::addOn<CountingManager>(e, "Manager");
  EXPECT_EQ(CountingManager::Instance(), &m);
  EXPECT_EQ(OtherManager::Instance(), nullptr) << "each class has its own instance";
}

TEST(NonPersistentSingleton, DuplicateRunsItsOwnWorkOnceAndItsWholeObjectGoesAtTheEndOfTheFrame) {
  Engine e;
  auto& first = fwtest::addOn<CountingManager>(e, "First");
  platform::SceneObject& dupObj = e.createObject("Second");
  auto& other = dupObj.addComponent<OtherManager>();  // an unrelated component on the duplicate's object
  auto& dup = dupObj.addComponent<CountingManager>();
  EXPECT_EQ(dup.ownWork, 1);
  EXPECT_FALSE(dup.wasInstanceDuringOwnWork);
  EXPECT_EQ(CountingManager::Instance(), &first);
  EXPECT_EQ(OtherManager::Instance(), &other);
  platform::ObjectRef dupRef(dupObj);
  ASSERT_TRUE(dupRef) << "destruction waits for the end of the frame";
  e.step(fwtest::kDt);
  EXPECT_FALSE(dupRef);
  EXPECT_EQ(CountingManager::Instance(), &first);
  EXPECT_EQ(first.ownWork, 1);
  EXPECT_EQ(OtherManager::Instance(), nullptr) << "the duplicate's whole object went, its other components too";
}

TEST(NonPersistentSingleton, DestroyedInstanceReadsAbsentAndTheNextSceneRegistersItsOwn) {
  Engine e;
  auto& old = fwtest::addOn<CountingManager>(e, "Manager");
  (void)old;
  e.unloadSceneObjects();
  EXPECT_EQ(CountingManager::Instance(), nullptr);
  auto& fresh = fwtest::addOn<CountingManager>(e, "Manager");
  EXPECT_EQ(CountingManager::Instance(), &fresh);
  EXPECT_EQ(fresh.ownWork, 1);
  EXPECT_TRUE(fresh.wasInstanceDuringOwnWork);
}

TEST(NonPersistentSingleton, DeferredDestroyKeepsTheInstanceUntilTheFrameEnds) {
  Engine e;
  auto& m = fwtest::addOn<CountingManager>(e, "Manager");
  e.destroy(m.object());
  EXPECT_EQ(CountingManager::Instance(), &m);
  e.step(fwtest::kDt);
  EXPECT_EQ(CountingManager::Instance(), nullptr);
}

TEST(NonPersistentSingleton, InactiveObjectRegistersWhenItFirstBecomesActive) {
  Engine e;
  platform::SceneObject& o = e.createObject("Manager");
  o.setActive(false);
  auto& m = o.addComponent<CountingManager>();
  EXPECT_EQ(CountingManager::Instance(), nullptr);
  o.setActive(true);
  EXPECT_EQ(CountingManager::Instance(), &m);
}

TEST(NonPersistentSingleton, EachEngineHasItsOwnInstances) {
  auto outer = std::make_unique<Engine>();
  fwtest::addOn<CountingManager>(*outer, "Manager");
  {
    Engine inner;  // the current engine while it lives
    EXPECT_EQ(CountingManager::Instance(), nullptr);
    auto& m = fwtest::addOn<CountingManager>(inner, "Manager");
    EXPECT_EQ(CountingManager::Instance(), &m);
  }
  EXPECT_NE(CountingManager::Instance(), nullptr);
}

TEST(PersistentSingleton, SurvivesSceneUnloadsAndGoesWhenTheApplicationQuits) {
  Engine e;
  auto& kept = fwtest::addOn<KeptManager>(e, "Kept");
  platform::SceneObject& dupObj = e.createObject("Duplicate");
  dupObj.addComponent<KeptManager>();
  platform::ObjectRef dupRef(dupObj);
  e.step(fwtest::kDt);
  EXPECT_FALSE(dupRef);
  e.unloadSceneObjects();
  EXPECT_EQ(KeptManager::Instance(), &kept);
  e.applicationQuit();
  EXPECT_EQ(KeptManager::Instance(), nullptr);
}
