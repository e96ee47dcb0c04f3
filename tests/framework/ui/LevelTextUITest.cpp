/*
 * Checks what LevelTextUI writes into four groups of labels: the current and the next level, each
 * as "Level N" and as a bare number. buildLabels sets up the scene in one load batch, and the
 * texts are in place when it returns, so the tests read them without stepping a frame. The level
 * comes from the CURRENT_LEVEL preference by way of the save system, so a test has to store it
 * before it builds the labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/save/SaveSystem.h"
#include "framework/ui/LevelTextUI.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextLabel.h"

using platform::Engine;
using platform::TextLabel;
using Reusable::UI::LevelTextUI;

namespace {

struct Labels {
  std::vector<TextLabel*> current, next, currentNumber, nextNumber;
};

// Two labels in each full group, one in each number group, one group left empty when asked.
LevelTextUI& buildLabels(Engine& e, Labels& l, bool withSaveSystem, bool emptyNextNumbers = false) {
  e.beginLoadBatch();
  if (withSaveSystem) {
    fwtest::addOn<Reusable::Actions::GameFlowActions>(e, "GameFlowActions");
    fwtest::addOn<Reusable::Save::SaveSystem>(e, "SaveSystem");
  }
  auto label = [&](const std::string& name, const std::string& authored) {
    TextLabel& t = fwtest::addOn<TextLabel>(e, name);
    t.text = authored;
    return &t;
  };
  l.current = {label("Current1", "?"), label("Current2", "?")};
  l.next = {label("Next1", "?"), label("Next2", "?")};
  l.currentNumber = {label("CurrentNumber", "?")};
  // Authored differently from the other labels, so that a test can tell a skipped group from a
  // written one.
  l.nextNumber = {label("NextNumber", "untouched")};
  // The groups are filled after the component is added, which works because the batch is still
  // open: the texts are written when it ends.
  LevelTextUI& ui = fwtest::addOn<LevelTextUI>(e, "LevelTexts");
  for (TextLabel* t : l.current) ui.currentLevelTexts.push_back(t);
  for (TextLabel* t : l.next) ui.nextLevelTexts.push_back(t);
  for (TextLabel* t : l.currentNumber) ui.currentLevelNumberOnlyTexts.push_back(t);
  if (!emptyNextNumbers)
    for (TextLabel* t : l.nextNumber) ui.nextLevelNumberOnlyTexts.push_back(t);
  e.endLoadBatch();
  return ui;
}

}  // namespace

TEST(LevelTextUI, LabelsWithAndWithoutASaveSystem) {
  struct Case {
    const char* what;
    bool saveSystem;
    int storedLevel;  // 0: nothing stored
    const char *current, *next, *currentNumber, *nextNumber;
  };
  // The first case stores 7 but expects level 1: without a save system the stored number is not
  // used.
  const Case cases[] = {
      {"no save system", false, 7, "Level 1", "Level 2", "1", "2"},
      {"first launch", true, 0, "Level 1", "Level 2", "1", "2"},
      {"level 3 stored", true, 3, "Level 3", "Level 4", "3", "4"},
      {"level 12 stored", true, 12, "Level 12", "Level 13", "12", "13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    // A 0 leaves the key absent, as on a first launch.
    if (c.storedLevel) platform::Prefs::get().setInt("CURRENT_LEVEL", c.storedLevel);
    Labels l;
    LevelTextUI& ui = buildLabels(engine, l, c.saveSystem);
    EXPECT_EQ(ui.currentLevel, c.saveSystem && c.storedLevel ? c.storedLevel : 1);
    for (TextLabel* t : l.current) EXPECT_EQ(t->text, c.current);
    for (TextLabel* t : l.next) EXPECT_EQ(t->text, c.next);
    EXPECT_EQ(l.currentNumber[0]->text, c.currentNumber);
    EXPECT_EQ(l.nextNumber[0]->text, c.nextNumber);
  }
}

TEST(LevelTextUI, WrittenOnceAndNotOnCompletion) {
  Engine engine;
  platform::Prefs::get().setInt("CURRENT_LEVEL", 3);
  Labels l;
  buildLabels(engine, l, true, /*emptyNextNumbers=*/true);
  EXPECT_EQ(l.nextNumber[0]->text, "untouched");  // an empty group is skipped
  Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(Reusable::Enumeration::LevelType::LevelType_1);
  fwtest::stepFrames(engine, 2);
  // Completion moves the save system from 3 to 4, yet the labels keep 3 and 4; a rewrite would
  // have given 4 and 5.
  EXPECT_EQ(Reusable::Save::SaveSystem::Instance()->currentLevel, 4);
  EXPECT_EQ(l.current[0]->text, "Level 3");
  EXPECT_EQ(l.next[1]->text, "Level 4");
}
