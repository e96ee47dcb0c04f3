#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/ui/PanelBehaviour.h"
#include "platform/core/InplaceFunction.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec3;
using Reusable::UI::PanelBehaviour;

namespace {

// A full-screen retry button on the level canvas, and above it, on the end canvas, a win panel: a
// full-screen background (alpha 0.8), a star picture authored at scale 2 and half transparent, a
// title at scale 1, and a next button.
struct PanelScene : ::testing::Test {
  Engine engine;
  platform::Input& input = platform::Input::of(engine);
  int behindClicks = 0;
  SceneObject* panelObj = nullptr;
  SceneObject* star = nullptr;
  SceneObject* title = nullptr;
  SceneObject* next = nullptr;
  platform::Image* background = nullptr;
  PanelBehaviour* panel = nullptr;

  SceneObject& canvas(const char* name, int sortOrder) {
    SceneObject& o = engine.createObject(name);
    o.setScreenSpace(true);
    o.addComponent<platform::Canvas>().sortOrder = sortOrder;
    return o;
  }
  SceneObject& fullScreen(const char* name, SceneObject& parent) {
    SceneObject& o = engine.createObject(name, &parent);
    o.setScreenSpace(true);
    o.setAnchors({0, 0}, {1, 1});
    o.setSize({0, 0});
    return o;
  }
  SceneObject& element(const char* name, SceneObject& parent, Vec3 scale) {
    SceneObject& o = engine.createObject(name, &parent);
    o.setScreenSpace(true);
    o.setSize({200, 100});
    o.setLocalScale(scale);
    return o;
  }

  void SetUp() override {
    SceneObject& level = canvas("LevelCanvas", 0);
    platform::Button& retry = fullScreen("Retry", level).addComponent<platform::Button>();
    retry.addListener([this] { ++behindClicks; });

    SceneObject& end = canvas("EndCanvas", 1);
    panelObj = &fullScreen("WinPanel", end);
    panelObj->setActive(false);
    background = &panelObj->addComponent<platform::Image>();
    background->color = Color{0.1f, 0.2f, 0.3f, 0.8f};
    star = &element("Star", *panelObj, Vec3(2.f));
    star->addComponent<platform::Image>().color = Color{1.f, 1.f, 0.f, 0.5f};
    title = &element("Title", *panelObj, Vec3(1.f));
    title->addComponent<platform::TextLabel>().text = "LEVEL COMPLETED";
    next = &element("Next", *panelObj, Vec3(1.f));
    panel = &panelObj->addComponent<PanelBehaviour>();
    panel->images.push_back(star->getComponent<platform::Image>());
    panel->texts.push_back(title->getComponent<platform::TextLabel>());
    panel->panel = background;
    panel->NextBtn = next;
  }

  void step(int frames = 1) { fwtest::stepFrames(engine, frames); }
  float starAlpha() const { return star->getComponent<platform::Image>()->color.a; }
  float titleAlpha() const { return title->getComponent<platform::TextLabel>()->color.a; }
  void tap() {
    input.pushPointerDown(100, 100);  // clear of the star and the title
    step();
    input.pushPointerUp(100, 100);
    step();
  }
};

}  // namespace

TEST_F(PanelScene, OpeningGrowsAndFadesEveryElementToItsAuthoredState) {
  panelObj->setActive(true);
  // Recorded before the first opening ran.
  ASSERT_EQ(panel->initialScales.size(), 2u);
  EXPECT_EQ(panel->initialScales[0], Vec3(2.f));
  EXPECT_FLOAT_EQ(panel->initialAlphas[0], 0.5f);
  EXPECT_FLOAT_EQ(panel->initialAlphas[1], 1.f);
  EXPECT_FLOAT_EQ(panel->panelAlpha, 0.8f);
  // Starting state.
  EXPECT_FALSE(next->activeSelf());
  EXPECT_EQ(star->localScale(), Vec3(1.f));
  EXPECT_EQ(title->localScale(), Vec3(0.5f));
  EXPECT_FLOAT_EQ(starAlpha(), 0.f);
  EXPECT_FLOAT_EQ(background->color.a, 0.f);
  EXPECT_FLOAT_EQ(background->color.r, 0.1f);

  step(15);  // half way, linear
  EXPECT_NEAR(star->localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(starAlpha(), 0.25f, 1e-4f);
  EXPECT_NEAR(background->color.a, 0.4f, 1e-4f);

  step(15);  // 0.5 s
  EXPECT_EQ(star->localScale(), Vec3(2.f));
  EXPECT_FLOAT_EQ(starAlpha(), 0.5f);  // its own alpha, not 1
  EXPECT_EQ(title->localScale(), Vec3(1.f));
  EXPECT_FLOAT_EQ(titleAlpha(), 1.f);
  EXPECT_FLOAT_EQ(background->color.a, 0.8f);
  EXPECT_EQ(star->getComponent<platform::Image>()->color.b, 0.f);
  EXPECT_FALSE(next->activeSelf());  // the panel never shows it again
}

TEST_F(PanelScene, BackgroundCatchesTouchesOnlyAfterTheOpening) {
  panelObj->setActive(true);
  EXPECT_FALSE(background->catchesTouches);
  tap();  // frames 1-2 of the opening: the touch goes through to the button behind
  EXPECT_EQ(behindClicks, 1);
  step(27);
  EXPECT_FALSE(background->catchesTouches);
  step(1);  // openTime is over
  EXPECT_TRUE(background->catchesTouches);
  tap();
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(PanelScene, ReopeningAnimatesFromTheRecordNotFromWhereItWasLeft) {
  panelObj->setActive(true);
  step(10);
  panelObj->setActive(false);  // hidden a third of the way in; its tweens go on
  step(40);
  star->setLocalScale(Vec3(7.f));
  star->getComponent<platform::Image>()->setAlpha(0.f);
  panelObj->setActive(true);
  EXPECT_EQ(star->localScale(), Vec3(1.f));
  EXPECT_FALSE(background->catchesTouches);
  step(30);
  EXPECT_EQ(star->localScale(), Vec3(2.f));
  EXPECT_FLOAT_EQ(starAlpha(), 0.5f);
  EXPECT_TRUE(background->catchesTouches);
}

TEST_F(PanelScene, ReopeningMidOpeningDoesNotHandTouchesBackEarly) {
  panelObj->setActive(true);
  step(20);
  panelObj->setActive(false);
  panelObj->setActive(true);  // the first opening's fade would have ended 10 frames from now
  step(15);
  EXPECT_FALSE(background->catchesTouches);
  step(15);
  EXPECT_TRUE(background->catchesTouches);
}

TEST_F(PanelScene, APanelWithNoElementsOnlyFadesItsBackground) {
  panel->images.clear();
  panel->texts.clear();
  panelObj->setActive(true);
  EXPECT_TRUE(panel->initialScales.empty());
  EXPECT_FLOAT_EQ(background->color.a, 0.f);
  step(30);
  EXPECT_FLOAT_EQ(background->color.a, 0.8f);
  EXPECT_TRUE(background->catchesTouches);
  EXPECT_EQ(star->localScale(), Vec3(2.f));  // not an element of this panel
}
