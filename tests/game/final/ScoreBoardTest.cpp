// The score board: its layout and colours, the money stack, the reached row and the stored best.
#include <gtest/gtest.h>

#include <cmath>

#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/CameraFollow.h"
#include "game/run/GameManager.h"
#include "game/support/FinalLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::FinalLevel;
using platform::Color;
using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kFont = 36.f;  // a label's default font size

Color rowColor(FinalLevel& L, SceneObject& row) {
  return L.rendererOf(row)->material().getColor(platform::Material::kBaseColor);
}

void expectColor(Color a, Color b, const std::string& what) {
  EXPECT_NEAR(a.r, b.r, 1e-4f) << what;
  EXPECT_NEAR(a.g, b.g, 1e-4f) << what;
  EXPECT_NEAR(a.b, b.b, 1e-4f) << what;
}

/// A level whose single final meal pays `units`: the money stack holds units / 2 pieces.
void buildPaying(FinalLevel& L, int units, int rows) {
  L.f.scoreRows = rows;
  L.f.config.mealGoodCookedMoneyValue = units;
  L.build();
  L.gm->cpiScene = true;
  L.gm->finalMealCount = 1;
}

struct Outcome {
  int64_t judged = -1;   ///< frame the first board row started a tween (the judgement)
  int64_t success = -1;  ///< frame the level was completed
  int64_t stackStart = -1;
};

/// Plays from the first press to the level's completion.
Outcome playToSuccess(FinalLevel& L) {
  Outcome o;
  L.startRun();
  L.runToFinalGame();
  L.runToService();
  EXPECT_TRUE(L.stepUntil([&] { return L.moneyCam->priority == 15; }, 5.f));
  o.stackStart = L.f.engine.time().frameCount;
  auto& tweens = platform::Tweens::of(L.f.engine);
  for (int i = 0; i < 600 && o.success < 0; ++i) {
    L.f.step();
    const int64_t frame = L.f.engine.time().frameCount;
    if (o.judged < 0)
      for (SceneObject* row : L.boardRows)
        if (tweens.isTweening(*row)) o.judged = frame;
    if (L.winShower->completions > 0) o.success = frame;
  }
  EXPECT_EQ(L.winShower->completions, 1);
  return o;
}

}  // namespace

TEST(ScoreBoard, ElevenRowsThreeStopsPaintsTenRowsAndStacksTheBoard) {
  FinalLevel L;
  L.f.scoreRows = 11;
  L.gradient = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  L.build();
  L.f.step(2);  // the layout is switched on by the level start; the board is laid out before its first frame
  ASSERT_EQ(L.boardRows.size(), 11u);
  for (int b = 0; b < 11; ++b) {
    SCOPED_TRACE(b);
    SceneObject& row = *L.boardRows[static_cast<std::size_t>(b)];
    FinalScoreScript* score = L.scoreOf(row);
    EXPECT_NEAR(row.localPosition().y, -0.4f + 6.5f * static_cast<float>(b), 1e-4f);
    EXPECT_EQ(score->xText->text, std::to_string((b + 1) * 10));
    EXPECT_FALSE(score->statusText->object().activeSelf());
    if (b < 10) {
      // a = 11 / 2 = 5 rows per segment: painted by the gradient and again by the layout walk.
      const int s = b / 5, j = b % 5;
      expectColor(rowColor(L, row),
                  platform::lerp(L.gradient[s], L.gradient[s + 1], static_cast<float>(j) / 5.f), "gradient");
      EXPECT_NEAR(score->xText->fontSize, kFont * 0.9f * 0.9f, 1e-3f);
    } else {
      expectColor(rowColor(L, row), Color(0.5f, 0.5f, 0.5f, 1.f), "past the last segment");
      EXPECT_NEAR(score->xText->fontSize, kFont * 0.9f, 1e-3f);
    }
  }
}

TEST(ScoreBoard, ChefLevelRowsTakeTheirColoursAndAPlaceInTheStack) {
  FinalLevel L;
  L.f.scoreRows = 4;
  L.chefRowsAt = {2};
  L.build();
  L.f.step(2);  // the layout is switched on by the level start; the board is laid out before its first frame
  ASSERT_EQ(L.boardRows.size(), 5u);
  SceneObject& chef = *L.chefRows[0];
  EXPECT_EQ(L.boardRows[2], &chef);
  expectColor(rowColor(L, chef), L.chefColors[0], "chef colour");
  EXPECT_TRUE(L.scoreOf(chef)->statusText->object().activeSelf());  // a chef row's badge is never hidden
  EXPECT_NEAR(chef.localPosition().y, -0.4f + 6.5f * 2.f, 1e-4f);
  // The score row above the chef row counts its place on the board: its number is (3 + 1) x 10.
  FinalScoreScript* above = L.scoreOf(*L.boardRows[3]);
  EXPECT_EQ(above->xText->text, "40");
  EXPECT_NEAR(L.boardRows[3]->localPosition().y, -0.4f + 6.5f * 3.f, 1e-4f);
}

// A long board's higher tiers have taller rows: each stands on the row below it (its foot where an interval
// row's would be), whatever the heights, and rows of the interval keep their places.
TEST(ScoreBoard, RowsOfTheirOwnHeightStandOnTheRowBelow) {
  FinalLevel L;
  L.f.scoreRows = 3;
  L.chefRowsAt = {3};
  L.build();
  const float heights[] = {0.f, 9.f, 13.f, 0.f};  // 0: the board's interval, 6.5
  ASSERT_EQ(L.boardRows.size(), 4u);
  for (std::size_t b = 0; b < 4; ++b) L.scoreOf(*L.boardRows[b])->rowHeight = heights[b];
  L.f.step(2);
  float foot = -0.4f - 6.5f / 2.f;
  for (std::size_t b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    const float h = heights[b] > 0.f ? heights[b] : 6.5f;
    EXPECT_NEAR(L.boardRows[b]->localPosition().y, foot + h / 2.f, 1e-4f);
    foot += h;
  }
  EXPECT_NEAR(L.boardRows[0]->localPosition().y, -0.4f, 1e-4f);
  EXPECT_NEAR(L.boardRows[3]->localPosition().y, -0.4f + 6.5f + 9.f + 13.f, 1e-4f);
}

TEST(ScoreBoard, MoneyStackPieces) {
  struct Case {
    int units, pieces;
  };
  for (const Case c : {Case{9, 4}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.units);
    FinalLevel L;
    buildPaying(L, c.units, 5);
    const Outcome o = playToSuccess(L);
    EXPECT_EQ(L.moneyPieces(), c.pieces);
    EXPECT_EQ(L.gm->collectedMoneyInLevel, c.units);
    EXPECT_FLOAT_EQ(L.moneyFollow->lerpSpeed, static_cast<float>(c.units) * 0.1f);
    std::vector<SceneObject*> pieces;
    for (SceneObject* r : L.f.engine.roots())
      if (r->name() == "MoneyPiece") pieces.push_back(r);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_NEAR(pieces[i]->position().y, 1.3f * static_cast<float>(i), 1e-4f);
      EXPECT_NEAR(pieces[i]->position().z, L.moneyPrefab->position().z, 1e-4f);
      EXPECT_NEAR(pieces[i]->localScale().y, 0.3f, 1e-4f);  // grown back to the piece's own scale
    }
    if (!pieces.empty()) {
      EXPECT_EQ(L.moneyFollow->FollowObject.get(), pieces.back());
      EXPECT_EQ(o.success - o.judged, 60);  // nine units reach row 0, the stored best on a first play
    } else {
      // No row reached: the level is completed all the same a second after the (empty) stack, with no
      // best stored and nothing flashing.
      EXPECT_EQ(o.judged, -1);
      EXPECT_EQ(o.success - o.stackStart, 60);
      EXPECT_FALSE(L.f.prefs().hasKey("highScore"));
    }
  }
}

// The stack rises in 0.8 s whatever its size and the frame rate: the reached row is judged within one
// frame of 0.8 s after the stack began, for 1 to 1000 pieces at 30, 60 and 120 frames a second.
TEST(ScoreBoard, TheStackTakesItsTimeAtAnyFrameRate) {
  for (const int pieces : {1, 40, 256, 1000})
    for (const int fps : {30, 60, 120}) {
      SCOPED_TRACE(std::to_string(pieces) + " pieces at " + std::to_string(fps) + " fps");
      FinalLevel L;
      buildPaying(L, 0, 5);
      L.startRun();
      L.runToFinalGame();
      L.runToService();
      L.gm->collectedMoneyInLevel = 2 * pieces;  // what the level earned; no icons in the air
      ASSERT_TRUE(L.stepUntil([&] { return L.moneyCam->priority == 15; }, 5.f));
      const double start = L.f.engine.time().time;
      const float dt = 1.f / static_cast<float>(fps);
      auto& tweens = platform::Tweens::of(L.f.engine);
      double judged = -1.0;
      for (int i = 0; i < 2 * fps && judged < 0.0; ++i) {
        L.f.engine.step(dt);
        for (SceneObject* row : L.boardRows)
          if (tweens.isTweening(*row)) judged = L.f.engine.time().time - start;
      }
      EXPECT_EQ(L.moneyPieces(), pieces);
      // The stack's routine may begin up to a frame (1/60 s) before the frame that shows it began.
      EXPECT_GT(judged, 0.8 - gametest::kDt - 1e-4);
      EXPECT_LE(judged, 0.8 + dt + 1e-4);
    }
}

// A first play reaching row 3 or row 0, and a new best over a stored one, whose "High Score!" badge goes.
TEST(ScoreBoard, FirstPlayReachingRowThreeOrRowZeroAndANewBest) {
  struct Case {
    int units, row, best;
  };
  for (const Case c : {Case{32, 3, 0}, Case{10, 0, 0}, Case{32, 3, 1}}) {
    SCOPED_TRACE(std::to_string(c.units) + " units, best " + std::to_string(c.best));
    ASSERT_EQ(FinalLevel::boardPositionFor(c.units), c.row);
    FinalLevel L;
    if (c.best > 0) L.f.prefs().setInt("highScore", c.best);
    buildPaying(L, c.units, 5);
    if (c.best > 0) {
      L.f.step();  // the stored best is marked when the level starts
      ASSERT_TRUE(
          L.scoreOf(*L.boardRows[static_cast<std::size_t>(c.best)])->statusText->object().activeSelf());
    }
    const Outcome o = playToSuccess(L);
    SceneObject& reached = *L.boardRows[static_cast<std::size_t>(c.row)];
    EXPECT_NEAR(reached.localScale().x, 1.2f, 1e-4f);                   // it grew and stays enlarged
    EXPECT_TRUE(platform::Tweens::of(L.f.engine).isTweening(reached));  // flashing white for good
    EXPECT_EQ(o.success - o.judged, 60);
    for (int r = 0; r < 5; ++r) {
      const platform::TextLabel& badge = *L.scoreOf(*L.boardRows[static_cast<std::size_t>(r)])->statusText;
      const bool shown = c.row > 0 && r == c.row;
      EXPECT_EQ(badge.object().activeSelf(), shown) << r;
      if (shown) {
        EXPECT_EQ(badge.text, "New High Score!");
      }
    }
    if (c.row > 0)
      EXPECT_EQ(L.f.prefs().getInt("highScore"), c.row);
    else
      EXPECT_FALSE(L.f.prefs().hasKey("highScore"));
  }
}

TEST(ScoreBoard, ReachingTheBestExactlyChangesNothing) {
  FinalLevel L;
  L.f.prefs().setInt("highScore", 2);
  buildPaying(L, 22, 5);
  const Outcome o = playToSuccess(L);
  FinalScoreScript* best = L.scoreOf(*L.boardRows[2]);
  EXPECT_TRUE(best->statusText->object().activeSelf());
  EXPECT_EQ(best->statusText->text, "High Score!");  // marked at the level start, left alone
  EXPECT_EQ(L.f.prefs().getInt("highScore"), 2);
  EXPECT_EQ(o.success - o.judged, 60);
}

TEST(ScoreBoard, BelowTheBestTheCameraClimbsToTheBestRow) {
  struct Case {
    int rows, best, units;
    int removeFromList;  // a reached row missing from the score list has index -1
    int climbFrames;     // (best - index) x 0.05 s
  };
  for (const Case c : {Case{8, 7, 22, -1, 15}, Case{5, 3, 12, 1, 12}}) {
    SCOPED_TRACE(c.best);
    FinalLevel L;
    L.f.prefs().setInt("highScore", c.best);
    buildPaying(L, c.units, c.rows);
    if (c.removeFromList >= 0) L.area->scoreList.erase(L.area->scoreList.begin() + c.removeFromList);
    SceneObject& bestRow = *L.area->scoreList[static_cast<std::size_t>(c.best)];
    const Outcome o = playToSuccess(L);
    // One second, the climb, then the best row pulses twice (four legs of 0.3 s). The climb is started
    // by the routine, before the frame's tween stage, so it already advances in its first frame.
    EXPECT_EQ(o.success - o.judged, 60 + (c.climbFrames - 1) + 72);
    EXPECT_FALSE(L.moneyFollow->enabled());
    EXPECT_NEAR(L.moneyCam->object().position().y, bestRow.position().y, 1e-4f);
    EXPECT_NEAR(bestRow.localScale().x, 1.f, 1e-4f);  // back from its pulses
    EXPECT_EQ(L.f.prefs().getInt("highScore"), c.best);
    EXPECT_EQ(L.scoreOf(bestRow)->statusText->text, "High Score!");
  }
}

TEST(ScoreBoard, ChefLevelRowReachedKeepsTheBest) {
  FinalLevel L;
  L.chefRowsAt = {2};
  buildPaying(L, 22, 5);
  const Outcome o = playToSuccess(L);
  SceneObject& chef = *L.chefRows[0];
  EXPECT_NEAR(chef.localScale().x, 1.2f, 1e-4f);
  EXPECT_TRUE(platform::Tweens::of(L.f.engine).isTweening(chef));
  EXPECT_EQ(o.success - o.judged, 60);
  EXPECT_FALSE(L.f.prefs().hasKey("highScore"));
  EXPECT_TRUE(L.scoreOf(chef)->statusText->object().activeSelf());
}
