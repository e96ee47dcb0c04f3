/*
 * Checks which level record each of the three managers picks for a stored counter, and that it
 * announces its level once its creator has run. Counters are written to the prefs first, then the
 * hub and save system are created, then a watcher subscribes, and the managers come last, because
 * a manager chooses, creates and announces within its own creation step. Results can therefore be
 * read as soon as the load batch ends, without stepping a frame. The remaining tests cover missing
 * records, a damaged counter and a scene without a save system, where the manager logs the
 * problem.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "framework/managers/LevelManager.h"
#include "framework/save/FrameworkPrefs.h"
#include "framework/save/SaveSystem.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Constants::PlayerPrefConstants;
using Reusable::Enumeration::LevelType;
using Reusable::Managers::Level2Manager;
using Reusable::Managers::Level3Manager;
using Reusable::Managers::LevelManager;
using Reusable::Save::SaveSystem;

namespace {

// Notes the order of level creation: the creator's hint line, then level-created.
class CreatedWatcher : public platform::Component {
  SKILLET_COMPONENT(CreatedWatcher)
 public:
  // Not owned. It must be set before the first level-created, since OnCreated reads through it
  // without a check.
  platform::LogCapture* log = nullptr;
  int created = 0;
  bool creatorHadRun = false;
  void OnCreated() {
    ++created;
    // Set anew at each announcement, and true once the line has appeared at any time before it. It
    // proves the order only for the first manager in a scene.
    creatorHadRun =
        log->contains("Your create level logic here:Spawning prefabsPre-calculating variables etc.",
                      platform::LogLevel::Warning);
  }
};
const platform::TypeInfo& CreatedWatcher::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CreatedWatcher>("CreatedWatcher").build();
  return info;
}

// A creator whose level is over as soon as it is built: it raises completion during the creation step.
class CompletingCreator : public Reusable::Managers::LevelCreator {
  SKILLET_COMPONENT(CompletingCreator)
 public:
  // Goes through the hub's instance, so the hub must exist before a manager with this creator is
  // added.
  void CreateLevel() override { GameFlowActions::Instance()->LevelCompleted(LevelType::LevelType_1); }
};
const platform::TypeInfo& CompletingCreator::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CompletingCreator>("CompletingCreator")
                                             .base(Reusable::Managers::LevelCreator::staticType())
                                             .build();
  return info;
}

// A level scene: hub, save system (reading `counter` for every type), a watcher on level-created,
// then the managers, each with `all` records in allLevels (layouts 0..) and `repeat` in repeatLevels
// (layouts 100..).
struct ManagerScene {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  CreatedWatcher* watcher = nullptr;

  // Prepares everything a manager needs during its creation step; the order of the steps below
  // matters.
  explicit ManagerScene(int counter) {
    platform::log::setEchoToStderr(false);
    // Written before the save system exists, because it reads the counters once, at its creation.
    platform::PrefsStore& prefs = Reusable::Save::frameworkPrefs();
    for (int t = 0; t < 3; ++t)
      prefs.setInt(PlayerPrefConstants::gameTypeKey(static_cast<LevelType>(t)), counter);
    // Creation steps wait for the end of the batch, so the hub and the save system are both in the
    // scene when either one starts up.
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<SaveSystem>(engine, "SaveSystem");
    engine.endLoadBatch();
    watcher = &fwtest::addOn<CreatedWatcher>(engine, "Watcher");
    watcher->log = &log;
    // Subscribed before any manager is added: level-created is raised while the manager is being
    // created, and a later subscriber would miss it.
    hub->onLevelCreated.add<&CreatedWatcher::OnCreated>(*watcher);
  }
  ~ManagerScene() { platform::log::setEchoToStderr(true); }

  // Adds a manager of type M with its creator, as a scene load would (fields set before its creation step).
  template <class M, class Creator>
  M& addManager(int all, int repeat, bool testMode = false) {
    // Without the batch the manager would run its creation step inside addComponent, with no
    // creator and empty level lists.
    engine.beginLoadBatch();
    platform::SceneObject& o = engine.createObject(M::staticType().name);
    Creator& creator = o.addComponent<Creator>();
    M& m = o.addComponent<M>();
    m.levelCreator = &creator;
    m.allLevels = fwtest::levelRecords(all, 0);
    m.repeatLevels = fwtest::levelRecords(repeat, 100);
    m.testMode = testMode;
    // Set in every scene but used only in test mode. 999 lies outside both layout ranges, so it
    // cannot be mistaken for a normal choice.
    m.levelType1ToTest = fwtest::levelRecord(999);
    // The choice, the creator and the announcement all run here, so the returned manager is
    // already set up.
    engine.endLoadBatch();
    return m;
  }
};

// Returns -1 for an empty reference, which no layout uses, so a missing record fails a comparison
// instead of being read through.
int chosen(const platform::RecordRef<Reusable::DataRecords::LevelType1>& r) {
  return r ? r->levelIndex : -1;
}

}  // namespace

TEST(LevelManager, ChoiceTableTenPlusThree) {
  // counter -> layout; allLevels hold 0..9, repeatLevels 100..102
  struct Case {
    int counter;
    int lm;  // LevelManager: index counter - 1
    int l2;  // Level2Manager and Level3Manager: index counter
  };
  // An index inside allLevels is used as it is; past the end, the whole index modulo the repeat
  // count is taken, without first subtracting the length of allLevels. With counter 10,
  // LevelManager has index 9 and plays layout 9, while the other two have index 10 and play
  // repeatLevels[10 % 3 = 1], layout 101. The repeats thus begin at the second entry here, not the
  // first.
  const Case cases[] = {
      {1, 0, 1},      {2, 1, 2},      {9, 8, 9},      {10, 9, 101},   {11, 101, 102},
      {12, 102, 100}, {13, 100, 101}, {14, 101, 102}, {40, 100, 101},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh scene, because a save system that already exists would keep the
    // counters of the row before.
    ManagerScene s(c.counter);
    LevelManager& lm = s.addManager<LevelManager, Reusable::Managers::LevelCreator>(10, 3);
    Level2Manager& l2 = s.addManager<Level2Manager, Reusable::Managers::Level2Creator>(10, 3);
    Level3Manager& l3 = s.addManager<Level3Manager, Reusable::Managers::Level3Creator>(10, 3);
    EXPECT_EQ(chosen(lm.currentLevelType1Content), c.lm) << "counter " << c.counter;
    EXPECT_EQ(chosen(l2.currentLevelType1Content), c.l2) << "counter " << c.counter;
    EXPECT_EQ(chosen(l3.currentLevelType1Content), c.l2) << "counter " << c.counter;
    EXPECT_EQ(s.log.count(platform::LogLevel::Error), 0) << "counter " << c.counter;
  }
}

TEST(LevelManager, EachTypeReadsItsOwnCounter) {
  ManagerScene s(1);
  platform::PrefsStore& prefs = Reusable::Save::frameworkPrefs();
  prefs.setInt("GAME_TYPE_2", 4);
  // The save system read the counters at its creation; a new scene's save system sees the change.
  s.engine.unloadSceneObjects();
  s.engine.beginLoadBatch();
  s.hub = &fwtest::addOn<GameFlowActions>(s.engine, "GameFlowActions");
  fwtest::addOn<SaveSystem>(s.engine, "SaveSystem");
  s.engine.endLoadBatch();
  LevelManager& lm = s.addManager<LevelManager, Reusable::Managers::LevelCreator>(10, 3);
  // The manager already chose for its default type when it was added. Changing the type does
  // nothing until the choice is made again: counter 4 gives index 3, layout 3, where the other
  // types' counter of 1 would give layout 0.
  lm.levelType = LevelType::LevelType_3;
  lm.SetupLevelIndex();
  EXPECT_EQ(chosen(lm.currentLevelType1Content), 3);
}

TEST(LevelManager, TestModeUsesTheTestRecordAndStillAnnouncesTheLevel) {
  ManagerScene s(5);
  LevelManager& lm = s.addManager<LevelManager, Reusable::Managers::LevelCreator>(10, 3, true);
  // Counter 5 would normally give layout 4, so 999 shows that the counter was passed over.
  EXPECT_EQ(chosen(lm.currentLevelType1Content), 999);
  EXPECT_EQ(s.watcher->created, 1);
}

TEST(LevelManager, LevelCreatedIsRaisedOncePerManagerAfterItsCreatorRan) {
  ManagerScene s(1);
  s.addManager<LevelManager, Reusable::Managers::LevelCreator>(2, 1);
  EXPECT_EQ(s.watcher->created, 1);
  EXPECT_TRUE(s.watcher->creatorHadRun);
  s.addManager<Level2Manager, Reusable::Managers::Level2Creator>(2, 1);
  s.addManager<Level3Manager, Reusable::Managers::Level3Creator>(2, 1);
  EXPECT_EQ(s.watcher->created, 3);
  // Later frames must not announce the levels again.
  fwtest::stepFrames(s.engine, 3);
  EXPECT_EQ(s.watcher->created, 3);
}

TEST(LevelManager, ALevelCompletedDuringItsCreationStaysCompleted) {
  ManagerScene s(1);
  LevelManager& lm = s.addManager<LevelManager, CompletingCreator>(2, 1);
  // Completion arrives before level-created is raised, so neither the announcement nor the frames
  // that follow may reset the flag.
  EXPECT_TRUE(lm.levelCompleted);
  EXPECT_EQ(s.watcher->created, 1);
  fwtest::stepFrames(s.engine, 2);
  EXPECT_TRUE(lm.levelCompleted);
}

TEST(LevelManager, UncoveredCounterLogsTheManagerAndCounterAndTheSceneGoesOn) {
  struct Case {
    const char* what;
    int counter, all, repeat;
    bool blankEntry;
    const char* message;
  };
  // Counter 4 gives index 3, one past the three entries, and an empty repeatLevels leaves nothing
  // to take a remainder by. Counter 2 gives index 1, which is blank; the manager reports it and
  // does not fall back to repeatLevels, although that has an entry.
  const Case cases[] = {
      {"past allLevels, no repeatLevels", 4, 3, 0, false,
       "counter GAME_TYPE_0 = 4 is past allLevels (3 entries) and repeatLevels is empty"},
      {"missing allLevels entry", 2, 3, 1, true, "allLevels[1] is missing (counter GAME_TYPE_0 = 2)"},
  };
  for (const Case& c : cases) {
    ManagerScene s(c.counter);
    s.engine.beginLoadBatch();
    // Built by hand instead of with addManager, so that no creator is set and the object's name
    // differs from the type name in the messages.
    platform::SceneObject& o = s.engine.createObject("Managers");
    LevelManager& lm = o.addComponent<LevelManager>();
    lm.allLevels = fwtest::levelRecords(c.all, 0);
    lm.repeatLevels = fwtest::levelRecords(c.repeat, 100);
    if (c.blankEntry) lm.allLevels[1] = {};
    s.engine.endLoadBatch();
    EXPECT_FALSE(lm.currentLevelType1Content) << c.what;
    EXPECT_TRUE(
        s.log.contains(std::string("LevelManager on 'Managers': ") + c.message, platform::LogLevel::Error))
        << c.what;
    EXPECT_TRUE(
        s.log.contains("LevelManager on 'Managers': levelCreator is not set", platform::LogLevel::Warning));
    EXPECT_EQ(s.watcher->created, 1) << "the level is still announced";
    fwtest::stepFrames(s.engine, 2);
  }
}

// A stored counter below 1 (damage) is read as level 1 by the save system, with a warning: the level still
// has content.
TEST(LevelManager, StoredCounterBelowOnePlaysTheFirstLevel) {
  // Taken as it stands, counter 0 would give index -1; read as 1 it gives index 0, the first
  // record.
  ManagerScene s(0);
  s.engine.beginLoadBatch();
  platform::SceneObject& o = s.engine.createObject("Managers");
  LevelManager& lm = o.addComponent<LevelManager>();
  lm.allLevels = fwtest::levelRecords(3, 0);
  s.engine.endLoadBatch();
  ASSERT_TRUE(lm.currentLevelType1Content);
  EXPECT_TRUE(s.log.contains("stored \"GAME_TYPE_0\" is 0", platform::LogLevel::Warning));
  EXPECT_EQ(s.log.count(platform::LogLevel::Error), 0);
}

TEST(LevelManager, MissingRepeatEntryIsNamed) {
  ManagerScene s(12);  // Level2Manager: index 12 -> repeatLevels[12 % 3 = 0]
  s.engine.beginLoadBatch();
  platform::SceneObject& o = s.engine.createObject("Managers");
  Level2Manager& m = o.addComponent<Level2Manager>();
  m.allLevels = fwtest::levelRecords(10, 0);
  m.repeatLevels = fwtest::levelRecords(3, 100);
  // A blank entry that is not chosen does no harm: index 12 takes entry 0, so layout 100 is still
  // found.
  m.repeatLevels[1] = {};
  s.engine.endLoadBatch();
  EXPECT_EQ(chosen(m.currentLevelType1Content), 100);
  m.repeatLevels[0] = {};
  // Choosing again must clear the earlier reference, not leave layout 100 in place when the new
  // entry is missing.
  m.SetupLevelIndex();
  EXPECT_FALSE(m.currentLevelType1Content);
  EXPECT_TRUE(
      s.log.contains("Level2Manager on 'Managers': repeatLevels[0] is missing (counter GAME_TYPE_0 = 12)",
                     platform::LogLevel::Error));
}

TEST(LevelManager, WithoutASaveSystemTheChoiceIsRefusedWithAClearError) {
  Engine engine;
  platform::LogCapture log;
  platform::log::setEchoToStderr(false);
  fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
  // Added outside a batch, so its creation step runs at once. The level lists are empty too, yet
  // the error names the save system, because without it there is no counter to choose by.
  LevelManager& lm = fwtest::addOn<LevelManager>(engine, "LevelManager");
  platform::log::setEchoToStderr(true);
  EXPECT_FALSE(lm.currentLevelType1Content);
  EXPECT_TRUE(
      log.contains("LevelManager on 'LevelManager': no SaveSystem in the scene", platform::LogLevel::Error));
}
