/*
 * Builds small components on the two singleton bases and checks what Instance() returns while
 * objects are created, duplicated, deactivated and destroyed. A component claims the slot of its
 * class when it first becomes active; the first one keeps it, and a later one has its object
 * destroyed at the end of the frame. Slots belong to the current engine. The persistent base also
 * carries a registered root object across scene unloads. Tests step one frame where a deferred
 * destruction has to take effect.
 */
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
  // The base call comes first because it claims the slot: the flag read after it is true for the
  // registered instance and false for a duplicate. The base returns normally in both cases, so a
  // duplicate still runs the work below it.
  void awake() override {
    NonPersistentSingleton::awake();
    ++ownWork;
    wasInstanceDuringOwnWork = Instance() == this;
  }
};
// The macro in the class declares staticType(), so each component needs a definition such as this.
// The local static is built on the first call and the same object is returned from then on.
const platform::TypeInfo& CountingManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CountingManager>("CountingManager").build();
  return info;
}

// A second class on the same base, used to show that slots are separate per class and that a
// duplicate takes its neighbours with it.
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
  // The object is active and no load batch is open, so awake() has run by the time addComponent()
  // returns and its results can be read at once.
  auto& dup = dupObj.addComponent<CountingManager>();
  EXPECT_EQ(dup.ownWork, 1);
  EXPECT_FALSE(dup.wasInstanceDuringOwnWork);
  EXPECT_EQ(CountingManager::Instance(), &first);
  EXPECT_EQ(OtherManager::Instance(), &other);
  // This handle turns false when the object is destroyed. The plain references dupObj, other and
  // dup dangle after the step, so later checks use the handle and Instance() instead.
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
  // Unloading removes the objects at once, without a step, so old must not be used from here on.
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
  // The destruction is only queued, so code that runs later in the same frame still finds the
  // manager.
  e.destroy(m.object());
  EXPECT_EQ(CountingManager::Instance(), &m);
  e.step(fwtest::kDt);
  EXPECT_EQ(CountingManager::Instance(), nullptr);
}

TEST(NonPersistentSingleton, InactiveObjectRegistersWhenItFirstBecomesActive) {
  Engine e;
  platform::SceneObject& o = e.createObject("Manager");
  // Switched off before the component is added, which holds back awake() and with it the
  // registration.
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
  // With the inner engine gone the outer one is current again, and its manager is still
  // registered.
  EXPECT_NE(CountingManager::Instance(), nullptr);
}

TEST(PersistentSingleton, SurvivesSceneUnloadsAndGoesWhenTheApplicationQuits) {
  Engine e;
  auto& kept = fwtest::addOn<KeptManager>(e, "Kept");
  platform::SceneObject& dupObj = e.createObject("Duplicate");
  dupObj.addComponent<KeptManager>();
  platform::ObjectRef dupRef(dupObj);
  // The duplicate goes at the end of this frame, so the unload below meets only the registered
  // instance.
  e.step(fwtest::kDt);
  EXPECT_FALSE(dupRef);
  e.unloadSceneObjects();
  EXPECT_EQ(KeptManager::Instance(), &kept);
  // Quitting is what ends a kept object; the unload before it had no effect on it.
  e.applicationQuit();
  EXPECT_EQ(KeptManager::Instance(), nullptr);
}

// Only a registered instance on a root object is kept: one under a root, or a duplicate under a root,
// leaves that root (and the unrelated objects under it) to go with its scene.
TEST(PersistentSingleton, OnlyARegisteredRootIsKeptAcrossScenes) {
  struct Case {
    const char* name;
    bool registeredElsewhere;  ///< another instance on a root claimed the slot first
    bool warns;
  };
  // In the first row the nested component claims the free slot, warns because it cannot be kept,
  // and goes with its root, so Instance() ends up null. In the second the slot is taken, so the
  // nested one is a plain duplicate: no warning, and first survives.
  for (const Case c : {Case{"instance under a root", false, true}, Case{"duplicate under a root", true, false}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    platform::LogCapture log;
    KeptManager* first = c.registeredElsewhere ? &fwtest::addOn<KeptManager>(e, "Kept") : nullptr;
    platform::SceneObject& root = e.createObject("LevelRoot");
    platform::SceneObject& holder = e.createObject("Managers", &root);
    e.createObject("Track", &root);
    holder.addComponent<KeptManager>();
    const platform::ObjectRef rootRef(root);
    e.step(fwtest::kDt);
    e.unloadSceneObjects();
    EXPECT_FALSE(rootRef) << "the root went with its scene";
    // Track is under the same root without being a manager; keeping the root would have carried it
    // into the next scene.
    EXPECT_EQ(e.find("Track"), nullptr);
    EXPECT_EQ(KeptManager::Instance(), first);
    EXPECT_EQ(log.count(platform::LogLevel::Warning), c.warns ? 1 : 0);
  }
}
