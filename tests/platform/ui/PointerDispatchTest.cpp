/*
 * Feeds simulated pointer input into small scenes and checks which object gets the press, the
 * release and the click. The topmost object under the pointer is picked when the press lands:
 * higher canvas sort order first, then later scene order, and inside a canvas children over
 * parents and later siblings over earlier ones. That choice holds until the release, and a button
 * clicks only if the release lands on it too. Pushed input is handled by the next step(), so
 * pushes and steps alternate. Counters keep adding up within a scene, so later expectations build
 * on earlier taps.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "UiTestScene.h"

using namespace uitest;
using testsupport::allocationCount;

namespace {
// Points on a 1080x1920 canvas whose y grows upwards: this is its exact centre, and the next lies
// 50 units in from the left and top edges.
constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kTopLeft{50, 1870};

/// Two canvases: the level's full-screen touch surface below, a menu canvas with a centred button above.
struct TwoCanvases : UiScene {
  // Members are initialised in declaration order, so a parent has to stand before its children.
  // Making this canvas first also puts it earlier in the scene, which decides the tie when both
  // sort orders are equal.
  SceneObject& levelCanvas = canvas("LevelCanvas", 0);
  // Anchors at opposite corners with a size of zero stretch the image over the whole canvas, so it
  // lies under both test points.
  SceneObject& touchImage = element("TouchImage", levelCanvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  TouchSurface& surface = touchImage.addComponent<TouchSurface>();
  PointerRecorder& surfaceRec = touchImage.addComponent<PointerRecorder>();
  SceneObject& menuCanvas = canvas("MenuCanvas", 1);
  // Covers x 390 to 690 and y 900 to 1020, which takes in kCentre but not kTopLeft.
  SceneObject& play = element("PlayButton", menuCanvas, {0, 0}, {300, 120});
  Button& playButton = button(play);
};
}  // namespace

TEST(PointerDispatch, TheTopmostCanvasWithAnElementUnderThePointerTakesThePress) {
  TwoCanvases s;
  s.tap(kCentre);
  EXPECT_EQ(UiScene::clicksOf(s.play), 1);
  EXPECT_EQ(s.surfaceRec.downs, 0);

  // Away from the button the menu canvas has nothing to catch; the level canvas below gets it.
  s.tap(kTopLeft);
  EXPECT_EQ(s.surfaceRec.downs, 1);
  EXPECT_EQ(s.surfaceRec.ups, 1);
  EXPECT_EQ(UiScene::clicksOf(s.play), 1);

  // With the level canvas sorted on top, its full-screen surface covers the button.
  s.levelCanvas.getComponent<Canvas>()->sortOrder = 2;
  s.tap(kCentre);
  EXPECT_EQ(s.surfaceRec.downs, 2);
  EXPECT_EQ(UiScene::clicksOf(s.play), 1);

  // Equal sort orders: the canvas later in the scene lies on top.
  s.levelCanvas.getComponent<Canvas>()->sortOrder = 1;
  s.tap(kCentre);
  EXPECT_EQ(UiScene::clicksOf(s.play), 2);
  EXPECT_EQ(s.surfaceRec.downs, 2);
}

TEST(PointerDispatch, InACanvasChildrenAndLaterSiblingsLieOnTop) {
  UiScene s;
  SceneObject& c = s.canvas("Canvas");
  // Spans x 240 to 840 and y 660 to 1260, so it lies beneath both smaller elements. The probe at
  // (540, 1200) is above the child, which ends at y 1010, and therefore finds this panel itself.
  SceneObject& back = s.element("Back", c, {0, 0}, {600, 600});
  back.addComponent<Image>();
  SceneObject& child = s.element("Child", back, {0, 0}, {100, 100});
  child.addComponent<Image>();
  SceneObject& sibling = s.element("Sibling", c, {200, 0}, {100, 100});
  sibling.addComponent<Image>();
  auto& d = PointerDispatch::of(s.engine);
  EXPECT_EQ(d.elementAt(kCentre), &child);
  EXPECT_EQ(d.elementAt({740, 960}), &sibling);  // over the back panel too
  EXPECT_EQ(d.elementAt({540, 1200}), &back);
  EXPECT_EQ(d.elementAt({10, 10}), nullptr);
}

TEST(PointerDispatch, AButtonClicksOnlyWhenPressAndReleaseBothLandOnIt) {
  struct Case {
    const char* what;
    // The button reaches from x 390 to 690, so a release 100 to the right of the centre, at x 640,
    // is still on it: the two points need not match.
    Vec2 press, release;
    bool interactable;
    int clicks;
  } cases[] = {
      {"press and release on it", kCentre, kCentre + Vec2(100, 0), true, 1},
      {"released elsewhere", kCentre, kTopLeft, true, 0},
      {"pressed elsewhere, released on it", kTopLeft, kCentre, true, 0},
      {"not interactable", kCentre, kCentre, false, 0},
  };
  for (const Case& c : cases) {
    UiScene s;
    SceneObject& canvas = s.canvas("Canvas");
    SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
    Button& b = s.button(o);
    b.interactable = c.interactable;
    int codeClicks = 0;
    // Counts beside the bound operation, so each case shows that both kinds of listener fire, or
    // stay silent, together.
    b.addListener([&codeClicks] { ++codeClicks; });
    s.pressRelease(c.press, c.release);
    EXPECT_EQ(UiScene::clicksOf(o), c.clicks) << c.what;
    EXPECT_EQ(codeClicks, c.clicks) << c.what;
    // The pressed state has to clear on release even when no click results, or the button would
    // stay held down.
    EXPECT_FALSE(b.isPressed()) << c.what;
  }
}

TEST(PointerDispatch, AReleaseAfterWanderingOffAndBackStillClicks) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  Button& b = s.button(o);
  s.input.pushPointerDown(kCentre.x, kCentre.y);
  s.step();
  EXPECT_TRUE(b.isPressed());
  // The press stays with the button while the pointer is away. Only where the pointer is at the
  // release matters, so leaving in between must not cancel the click.
  s.input.pushPointerMove(kTopLeft.x, kTopLeft.y);
  s.step();
  s.input.pushPointerMove(kCentre.x, kCentre.y);
  s.step();
  s.input.pushPointerUp();
  s.step();
  EXPECT_EQ(UiScene::clicksOf(o), 1);
}

TEST(PointerDispatch, AnIconOnAButtonPassesThePressToTheButton) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  s.button(o);
  SceneObject& icon = s.element("Icon", o, {0, 0}, {60, 60});
  icon.addComponent<Image>();
  // The hit test reports the icon, as the topmost element, although it has no handler of its own.
  // The tap below still clicks the button, so the press is handed up from the hit element to its
  // parent.
  EXPECT_EQ(PointerDispatch::of(s.engine).elementAt(kCentre), &icon);
  s.tap(kCentre);
  EXPECT_EQ(UiScene::clicksOf(o), 1);
}

TEST(PointerDispatch, WhatDoesNotCatchLetsTouchesThrough) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture. They reach the canvas
    // through the overlay's parent instead.
    void (*setUp)(SceneObject& overlay);
    int clicks;  // on the button under the overlay
  } cases[] = {
      {"a catching overlay blocks", [](SceneObject&) {}, 0},
      {"catchesTouches off", [](SceneObject& o) { o.getComponent<Image>()->catchesTouches = false; }, 1},
      {"overlay inactive", [](SceneObject& o) { o.setActive(false); }, 1},
      {"overlay's image disabled", [](SceneObject& o) { o.getComponent<Image>()->setEnabled(false); }, 1},
      {"overlay's canvas disabled", [](SceneObject& o) { o.parent()->getComponent<Canvas>()->setEnabled(false); }, 1},
      {"overlay's canvas inactive", [](SceneObject& o) { o.parent()->setActive(false); }, 1},
      // The image's flag decides over a button on the same object: a panel fading in takes no touches.
      {"catchesTouches off over a button of its own",
       [](SceneObject& o) {
         o.addComponent<Button>();
         o.getComponent<Image>()->catchesTouches = false;
       },
       1},
  };
  for (const Case& c : cases) {
    UiScene s;
    SceneObject& base = s.canvas("Base");
    SceneObject& o = s.element("Button", base, {0, 0}, {300, 120});
    s.button(o);
    SceneObject& top = s.canvas("Top", 1);
    // Stretched over a canvas sorted above the button's, so unless the case's change stops it from
    // catching, it takes the tap at the centre. The first case changes nothing and proves that it
    // does block.
    SceneObject& overlay = s.element("Overlay", top, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    overlay.addComponent<Image>();
    c.setUp(overlay);
    s.tap(kCentre);
    EXPECT_EQ(UiScene::clicksOf(o), c.clicks) << c.what;
  }
}

TEST(PointerDispatch, InactiveAndDisabledButtonsTakeNoPress) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& under = s.element("Under", canvas, {0, 0}, {600, 600});
  auto& rec = under.addComponent<PointerRecorder>();
  // Gives the panel something that takes presses. It is an earlier sibling of the button, so it
  // gets the tap only when the button is passed over.
  under.addComponent<TouchSurface>();
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  Button& b = s.button(o);
  o.setActive(false);
  s.tap(kCentre);
  EXPECT_EQ(rec.downs, 1);
  o.setActive(true);
  b.setEnabled(false);
  s.tap(kCentre);
  EXPECT_EQ(rec.downs, 2);
  EXPECT_EQ(UiScene::clicksOf(o), 0);
  b.setEnabled(true);
  s.tap(kCentre);
  // The count stays at 2 because the button, enabled again, now takes the tap in front of the
  // panel.
  EXPECT_EQ(rec.downs, 2);
  EXPECT_EQ(UiScene::clicksOf(o), 1);
}

TEST(PointerDispatch, ATouchSurfaceHearsThePressAndItsReleaseWhereverItEnds) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& img = s.element("TouchImage", canvas, {0, -600}, {1080, 400});
  auto& surface = img.addComponent<TouchSurface>();
  auto& counter = img.addComponent<ClickCounter>();
  // Binds the press to an operation found by component and method name, while the release is heard
  // through a code listener, so both routes are covered.
  surface.onPress.bindings.push_back({ObjectRef(img), "ClickCounter", "Count"});
  int releases = 0;
  surface.addReleaseListener([&releases] { ++releases; });
  auto& rec = img.addComponent<PointerRecorder>();

  // The surface is centred 600 below the canvas centre and is 400 high, so it spans y 160 to 560
  // and this point is its middle.
  const Vec2 onIt{540, 360};
  s.input.pushPointerDown(onIt.x, onIt.y);
  s.step();
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(surface.isPressed());
  EXPECT_EQ(PointerDispatch::of(s.engine).pressedObject(), &img);
  s.input.pushPointerUp(kTopLeft.x, kTopLeft.y);  // dragged off the surface before letting go
  s.step();
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(surface.isPressed());
  // The release is delivered to the object that took the press, but it landed elsewhere, so it
  // does not count as a click.
  EXPECT_EQ(rec.clicks, 0);
  EXPECT_EQ(rec.last.pressPosition, onIt);
  EXPECT_EQ(rec.last.position, kTopLeft);
  EXPECT_EQ(PointerDispatch::of(s.engine).pressedObject(), nullptr);

  // A press outside it is not its press, so the release is not its either.
  s.tap(kTopLeft);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(releases, 1);
}

TEST(PointerDispatch, AHandlerThatDestroysItsObjectEndsTheDispatchSafely) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  Button& b = s.button(o);
  Engine* e = &s.engine;
  SceneObject* target = &o;
  // Runs while the button is still handling its click, and removes that very button together with
  // its object. The pointers are captured by value, so the lambda does not depend on the test's
  // local variables.
  b.addListener([e, target] { e->destroyImmediate(*target); });
  o.addComponent<PointerRecorder>();  // after the button: never reached once the object is gone
  s.tap(kCentre);
  // After the tap o and b refer to a destroyed object and must not be used, so the check looks the
  // object up by name.
  EXPECT_EQ(s.engine.find("Button"), nullptr);
}

TEST(PointerDispatch, CodeListenersAreNotCopiedWithTheButton) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  Button& b = s.button(o);
  int originalClicks = 0;
  b.addListener([&originalClicks] { ++originalClicks; });
  // Takes the original out of the way: the copy sits at the same spot on the same canvas, and only
  // one of them should be able to take the tap.
  o.setActive(false);
  SceneObject& copy = s.engine.instantiate(o, &canvas);
  copy.setActive(true);
  s.tap(kCentre);
  EXPECT_EQ(originalClicks, 0);
  EXPECT_EQ(UiScene::clicksOf(copy), 1);  // the bound operation is copied, pointing at the copy's counter
  EXPECT_EQ(UiScene::clicksOf(o), 0);
}

TEST(PointerDispatch, ListenersMayRemoveThemselvesWhileCalled) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& o = s.element("Button", canvas, {0, 0}, {300, 120});
  Button& b = s.button(o);
  int first = 0, second = 0;
  int firstId = 0;
  // firstId gets its value only after addListener returns, so the lambda has to capture it by
  // reference; a copy would still hold 0.
  firstId = b.addListener([&] {
    ++first;
    b.removeListener(firstId);
  });
  b.addListener([&second] { ++second; });
  s.tap(kCentre);
  s.tap(kCentre);
  EXPECT_EQ(first, 1);
  // Two calls in two taps: the removal during the first tap must not make the loop skip the
  // listener that follows.
  EXPECT_EQ(second, 2);
  EXPECT_FALSE(b.removeListener(firstId));
}

TEST(PointerDispatch, SteadyTapsAllocateNothing) {
  TwoCanvases s;
  // Lets buffers that grow on first use reach their size before counting. The three odd rounds
  // also click the button.
  for (int i = 0; i < 6; ++i) s.pressRelease(i % 2 ? kCentre : kTopLeft, kCentre);  // warm-up
  uint64_t before = allocationCount();
  s.canvas("Extra", -1);  // the counter sees the test program: making an object allocates
  // Guards the zero expected below, which would mean nothing if the counter did not see this
  // program's allocations.
  ASSERT_GT(allocationCount(), before);
  // Lets the frame after adding the canvas pass before the baseline is taken again.
  s.step();
  before = allocationCount();
  for (int i = 0; i < 60; ++i) {
    // Even rounds press at x 50, left of the button, and so reach the surface; odd rounds press
    // the button. Both paths are measured.
    s.input.pushPointerDown(i % 2 ? kCentre.x : kTopLeft.x, kCentre.y);
    s.step();
    // The drag goes at most to x 599, still on the button, so odd rounds end in a click.
    s.input.pushPointerMove(kCentre.x + i, kCentre.y);
    s.step();
    s.input.pushPointerUp();
    s.step();
  }
  EXPECT_EQ(allocationCount() - before, 0u);
  // Shows that the taps really did their work: 3 clicks from the warm-up and 30 from the odd
  // rounds make 33.
  EXPECT_GT(UiScene::clicksOf(s.play), 30);
}
