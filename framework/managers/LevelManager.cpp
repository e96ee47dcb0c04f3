/*
 * Runs the creation step of the three level managers: choose the content record, let the creator
 * build, then raise level-created on the hub. Shared templates hold the field descriptions and the
 * build-and-announce step, while the managers differ in how the counter becomes an index.
 * LevelManager also gives the hub its outcome flags and listens for level-started. The hub must
 * exist before a manager's awake runs, or the level is created without being announced.
 */
#include "framework/managers/LevelManager.h"

#include <string>

#include "framework/actions/GameFlowActions.h"
#include "platform/core/Log.h"

namespace Reusable::Managers {
namespace {

// Describes the fields the managers inherit from LevelManagerBase. The unfinished builder is
// returned so that LevelManager can add its three flags before build().
template <class M>
platform::TypeBuilder<M> managerFields(const char* name) {
  platform::TypeBuilder<M> b(name);
  b.base(platform::Component::staticType())
      .SKILLET_FIELD(M, testMode)
      .SKILLET_FIELD(M, levelType1ToTest)
      .SKILLET_FIELD(M, levelCreator)
      .SKILLET_FIELD(M, levelType)
      .SKILLET_FIELD(M, allLevels)
      .SKILLET_FIELD(M, repeatLevels)
      .SKILLET_FIELD(M, currentLevelType1Content)
      .op("SetupLevelIndex", &M::SetupLevelIndex);
  return b;
}

// The result points into the manager's own members and copies no lists, so use it only while the
// manager lives and its lists stay unchanged.
template <class M>
LevelContentLists listsOf(const M& m, bool firstLevelIsEntryZero) {
  LevelContentLists l;
  l.levelType = m.levelType;
  l.testMode = m.testMode;
  l.testRecord = &m.levelType1ToTest;
  l.allLevels = &m.allLevels;
  l.repeatLevels = &m.repeatLevels;
  l.firstLevelIsEntryZero = firstLevelIsEntryZero;
  return l;
}

// Steps 2 and 3 of every manager's level creation: the creator builds, then the hub announces.
template <class M>
void createAndAnnounce(M& m) {
  // A missing creator only earns a warning; level-created is still raised, so its listeners are
  // not held up.
  if (auto* creator = m.levelCreator.get())
    creator->CreateLevel();
  else
    platform::log::warning(m.type().name + " on '" + m.object().path() + "': levelCreator is not set; nothing to create");
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
    hub->LevelCreated();
  else
    platform::log::error(m.type().name + " on '" + m.object().path() +
                         "': no GameFlowActions in the scene (it must be created first); level-created not raised");
}

}  // namespace

const platform::TypeInfo& LevelManager::staticType() {
  static const platform::TypeInfo info = managerFields<LevelManager>("LevelManager")
                                             .SKILLET_FIELD(LevelManager, levelCompleted)
                                             .SKILLET_FIELD(LevelManager, gameOver)
                                             .SKILLET_FIELD(LevelManager, levelStarted)
                                             .build();
  return info;
}
const platform::TypeInfo& Level2Manager::staticType() {
  static const platform::TypeInfo info = managerFields<Level2Manager>("Level2Manager").build();
  return info;
}
const platform::TypeInfo& Level3Manager::staticType() {
  static const platform::TypeInfo info = managerFields<Level3Manager>("Level3Manager").build();
  return info;
}

// ---- LevelManager ----

void LevelManager::awake() {
  NonPersistentSingleton::awake();
  Initialize();
}

void LevelManager::SetupLevelIndex() { currentLevelType1Content = chooseLevelContent(*this, listsOf(*this, true)); }

void LevelManager::Initialize() {
  // The hub marks the instance's flags on completion and failure; register before the level is
  // created, so a level completed during its own creation is marked too.
  Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance();
  // A manager that is not the current instance leaves the hub's flags alone.
  if (hub && Instance() == this) hub->SetOutcomeFlags(*this, *this);
  // The record must be chosen before the creator runs, so that CreateLevel can already find it in
  // currentLevelType1Content.
  SetupLevelIndex();
  createAndAnnounce(*this);
  if (hub) hub->onLevelStarted.add<&LevelManager::LevelStarted>(*this);
}

void LevelManager::LevelStarted() { levelStarted = true; }

// ---- Level2Manager / Level3Manager: the counter itself is the index ----

template <class Self, class Creator>
void CountedLevelManager<Self, Creator>::awake() {
  Singleton::NonPersistentSingleton<Self>::awake();
  SetupLevelIndex();
  createAndAnnounce(static_cast<Self&>(*this));
}
template <class Self, class Creator>
void CountedLevelManager<Self, Creator>::SetupLevelIndex() {
  // Self derives from this template, which makes the cast valid. Going through self also lets the
  // compiler find members of the dependent base class. The false below makes a counter of 3 pick
  // allLevels[3], where LevelManager would pick allLevels[2].
  Self& self = static_cast<Self&>(*this);
  self.currentLevelType1Content = chooseLevelContent(self, listsOf(self, false));
}

// The member templates are defined in this source file, so other files can link to them only
// through these instantiations. A further counted manager needs its own line here.
template class CountedLevelManager<Level2Manager, Level2Creator>;
template class CountedLevelManager<Level3Manager, Level3Creator>;

}  // namespace Reusable::Managers
