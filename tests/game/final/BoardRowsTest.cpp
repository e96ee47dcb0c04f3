// A score board given as runs of copies of a few authored rows: the copies are the board, in order, with
// their names, titles and badges; the authored rows stay as they are, off the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"

using platform::SceneObject;

namespace {

struct Board {
  platform::Engine engine;
  SceneObject* areaObject = nullptr;
  FinalAreaScript* area = nullptr;
  SceneObject* scoreRow = nullptr;
  SceneObject* chefRow = nullptr;

  /// An inactive finish area with a board of two authored rows (a score row and a chef-level row).
  Board() {
    areaObject = &engine.createObject("FinalArea");
    areaObject->setActive(false);
    area = &areaObject->addComponent<FinalAreaScript>();
    SceneObject& board = engine.createObject("ScoreBoard", areaObject);
    scoreRow = &authoredRow(board, "ScoreRow6", false, "High Score!");
    chefRow = &authoredRow(board, "ChefRow6", true, "CHEF");
  }

  SceneObject& authoredRow(SceneObject& board, const std::string& name, bool chef, const std::string& badge) {
    SceneObject& row = engine.createObject(name, &board);
    row.setActive(false);
    row.setTag("FinalScore");
    auto& score = row.addComponent<FinalScoreScript>();
    score.isChefLevelBoard = chef;
    score.xText = &engine.createObject("XText", &row).addComponent<platform::TextLabel>();
    score.statusText = &engine.createObject("StatusText", &row).addComponent<platform::TextLabel>();
    score.statusText->text = badge;
    return row;
  }

  static BoardRun run(SceneObject* row, int count, std::string title = "") {
    BoardRun r;
    r.row = row;
    r.count = count;
    r.title = std::move(title);
    return r;
  }
};

}  // namespace

TEST(BoardRows, RunsOfCopiesMakeTheBoardInOrderAndLeaveTheAuthoredRowsAlone) {
  Board b;
  b.area->boardRows = {Board::run(b.scoreRow, 3), Board::run(b.chefRow, 1, "HEAD\nCHEF"),
                       Board::run(b.scoreRow, 2), Board::run(b.chefRow, 1, "LEGEND")};
  b.areaObject->setActive(true);  // created: the copies are made
  b.engine.step(1.f / 60.f);      // started: the board is laid out and painted

  const std::vector<std::string> names = {"Score001", "Score002", "Score003", "Chef1",
                                          "Score004", "Score005", "Chef2"};
  ASSERT_EQ(b.area->scoreListWithLevels.size(), names.size());
  ASSERT_EQ(b.area->scoreList.size(), 5u);
  int score = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    SceneObject* row = b.area->scoreListWithLevels[i].get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name(), names[i]);
    EXPECT_TRUE(row->activeInHierarchy());
    EXPECT_EQ(row->parent(), b.scoreRow->parent());
    EXPECT_NEAR(row->localPosition().y, -0.4f + 6.5f * static_cast<float>(i), 1e-4f);
    const FinalScoreScript* s = row->getComponent<FinalScoreScript>();
    ASSERT_NE(s, nullptr);
    // The copy's labels are its own, not the authored row's.
    ASSERT_TRUE(s->xText && s->statusText);
    EXPECT_EQ(s->statusText->object().parent(), row);
    if (s->isChefLevelBoard) {
      EXPECT_TRUE(s->statusText->object().activeSelf());
      EXPECT_EQ(s->statusText->text, i == 3 ? "HEAD\nCHEF" : "LEGEND");
    } else {
      EXPECT_EQ(b.area->scoreList[static_cast<std::size_t>(score++)].get(), row);
      EXPECT_FALSE(s->statusText->object().activeSelf()) << "a score row starts with its badge hidden";
      EXPECT_EQ(s->xText->text, std::to_string((i + 1) * 10));
    }
  }
  // The authored rows are only copied: still inactive, unnumbered, with their own badge texts.
  for (SceneObject* authored : {b.scoreRow, b.chefRow}) {
    EXPECT_FALSE(authored->activeSelf());
    EXPECT_EQ(authored->getComponent<FinalScoreScript>()->xText->text, "");
  }
  EXPECT_EQ(b.chefRow->getComponent<FinalScoreScript>()->statusText->text, "CHEF");

  b.area->BuildBoard();  // once only
  EXPECT_EQ(b.area->scoreListWithLevels.size(), names.size());
}

TEST(BoardRows, ARunWithoutARowIsLeftOutAndAuthoredRowsComeFirst) {
  Board b;
  SceneObject& authoredOnBoard = b.engine.createObject("Score001", b.scoreRow->parent());
  b.area->scoreList.emplace_back(&authoredOnBoard);
  b.area->scoreListWithLevels.emplace_back(&authoredOnBoard);
  b.area->boardRows = {Board::run(nullptr, 4), Board::run(b.scoreRow, 1), Board::run(b.chefRow, 0)};
  b.areaObject->setActive(true);

  ASSERT_EQ(b.area->scoreListWithLevels.size(), 2u);
  EXPECT_EQ(b.area->scoreListWithLevels[0].get(), &authoredOnBoard);
  EXPECT_EQ(b.area->scoreListWithLevels[1]->name(), "Score002") << "numbered on from the authored rows";
  EXPECT_EQ(b.area->scoreList.size(), 2u);
}
