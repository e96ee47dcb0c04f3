// The windowed loop with synthetic SDL events and a fixed clock: going to the background commits the
// store at once, no frame time piles up, a run comes back frozen behind the overlay until a touch;
// fingers, keys and window sizes reach the engine in its own pixels.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/PrefsCommand.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdl/Graphics.h"
#include "platform/sdl/PlayLoop.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "support/SdlTestSupport.h"

using namespace platform;
using sdl::PlayLoop;
using sdltest::Kitchen;

namespace {
constexpr double kFrame = 1.0 / 60.0;

SDL_Event appEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

struct Loop {
  Kitchen kitchen;
  std::unique_ptr<PlayLoop> loop;
  double now = 100.0;
  bool start(std::string& why) {
    if (!kitchen.start(why)) return false;
    loop = std::make_unique<PlayLoop>(kitchen.engine(), sdl::Graphics::of(kitchen.engine()));
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += kFrame;
      loop->frame(now);
    }
  }
  bool send(const SDL_Event& e) { return loop->handleEvent(e, now); }
};

// Frames the loop draws in one second of a fixed clock when each frame waits out its budget, as the
// window's loop does, and a frame costs 1 ms to make (vsync off: nothing else holds it back).
int framesInASecond(Loop& l) {
  const double end = l.now + 1.0;
  int n = 0;
  while (l.now < end - 1e-9) {
    const double start = l.now;
    l.loop->frame(start);
    ++n;
    l.now = start + std::max(l.loop->frameBudget(start), 0.001);
  }
  return n;
}

// Luminance of the window's pixel (x, y from the bottom) as last drawn.
int windowLuminance(int x, int y) {
  uint8_t p[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return (3 * p[0] + 6 * p[1] + p[2]) / 10;
}

#define START_LOOP(l)                           \
  do {                                          \
    std::string why_;                           \
    if (!(l).start(why_)) GTEST_SKIP() << why_; \
  } while (0)
}  // namespace

TEST(PlayLoop, BackgroundCommitsTheStoreAndAForegroundRunWaitsForATap) {
  Loop l;
  START_LOOP(l);
  Engine& e = l.kitchen.engine();
  l.frames(3);
  l.send(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  l.frames(2);
  l.send(finger(SDL_FINGERUP, 0.5f, 0.5f));
  l.frames(2);
  ASSERT_TRUE(l.loop->inPlay(l.now));
  Prefs::get().setInt("money", 41);

  // The phone sends the app away: the store is committed before the handler returns.
  l.send(appEvent(SDL_APP_WILLENTERBACKGROUND));
  l.send(appEvent(SDL_APP_DIDENTERBACKGROUND));
  EXPECT_TRUE(l.loop->paused());
  EXPECT_TRUE(Services::of(e).audio().paused()) << "nothing sounds while the game is away";
  EXPECT_EQ(l.loop->savesOnPause(), 1);
  {
    PrefsStore onDisk(app::prefsPathIn((l.kitchen.dir.path / "data").string()));
    EXPECT_EQ(onDisk.getInt("money"), 41);
  }
  const int64_t framesBefore = e.time().frameCount;
  const double timeBefore = e.time().time;
  l.now += 30.0;  // half a minute away
  l.frames(10);
  EXPECT_EQ(e.time().frameCount, framesBefore);

  // Back again: frozen behind the overlay, stepping nothing, until a touch that the game never sees.
  l.send(appEvent(SDL_APP_WILLENTERFOREGROUND));
  l.send(appEvent(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(l.loop->paused());
  EXPECT_TRUE(l.loop->awaitingTap());
  EXPECT_TRUE(Services::of(e).audio().paused()) << "the sound waits for the tap, with the game";
  l.now += 5.0;
  l.frames(20);
  EXPECT_EQ(e.time().frameCount, framesBefore);
  // The overlay dims the frozen scene and puts its white card in the middle (of the small hidden window).
  int w = 0, h = 0;
  sdl::Graphics::of(e).platform().drawableSize(w, h);
  const int dimmedCorner = windowLuminance(2, 2);
  int card = 0;
  for (int x = w / 4; x < w * 3 / 4; ++x) card = std::max(card, windowLuminance(x, h / 2));
  l.send(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  EXPECT_FALSE(l.loop->awaitingTap());
  EXPECT_FALSE(Services::of(e).audio().paused());
  l.frames(1);
  EXPECT_FALSE(Input::of(e).pointerHeld());
  l.send(finger(SDL_FINGERUP, 0.5f, 0.5f));
  l.frames(1);
  EXPECT_FALSE(Input::of(e).pointerUpThisFrame());
  EXPECT_GT(card, 200);
  EXPECT_LT(dimmedCorner * 10, windowLuminance(2, 2) * 7) << "the overlay is gone after the tap";
  // No jump: the game clock moved by two ordinary frames, not by the time away.
  EXPECT_EQ(e.time().frameCount, framesBefore + 2);
  EXPECT_NEAR(e.time().deltaTime, kFrame, 1e-4);
  EXPECT_NEAR(e.time().time - timeBefore, 2 * kFrame, 1e-3);
}

TEST(PlayLoop, OutsideARunComingBackNeedsNoTapAndFocusLossPausesToo) {
  Loop l;
  START_LOOP(l);
  Engine& e = l.kitchen.engine();
  l.frames(2);
  ASSERT_FALSE(l.loop->inPlay(l.now));  // nobody touched, the camera stands still
  EXPECT_GT(l.loop->frameBudget(l.now), 0.0);

  l.send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  l.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(l.loop->savesOnPause(), 1) << "one commit per trip away";
  l.send(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(l.loop->paused()) << "still without focus";
  EXPECT_TRUE(Services::of(e).audio().paused());
  l.send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(l.loop->paused());
  EXPECT_FALSE(l.loop->awaitingTap());
  EXPECT_FALSE(Services::of(e).audio().paused()) << "outside a run the sound comes back at once";
  const int64_t before = e.time().frameCount;
  l.now += 10.0;
  l.frames(1);
  EXPECT_EQ(e.time().frameCount, before + 1);
  EXPECT_NEAR(e.time().deltaTime, kFrame, 1e-4);

  // Focus lost alone: a click back into the window carries on (and reaches the game).
  l.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(l.loop->paused());
  l.send(finger(SDL_FINGERDOWN, 0.25f, 0.75f));
  EXPECT_FALSE(l.loop->paused());
  l.frames(1);
  EXPECT_TRUE(Input::of(e).pointerHeld());
}

TEST(PlayLoop, OneFingerIsThePointerInEnginePixelsAndKeysGoByName) {
  Loop l;
  START_LOOP(l);
  Engine& e = l.kitchen.engine();
  Input& in = Input::of(e);
  in.setScreenSize(540, 960);
  l.send(finger(SDL_FINGERDOWN, 0.25f, 0.75f, 7));
  l.send(finger(SDL_FINGERDOWN, 0.9f, 0.1f, 8));  // a second finger is ignored
  l.frames(1);
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_NEAR(in.pointerPosition().x, 135.f, 0.01f);
  EXPECT_NEAR(in.pointerPosition().y, 240.f, 0.01f);  // from the bottom
  l.send(finger(SDL_FINGERMOTION, 0.9f, 0.1f, 8));
  l.send(finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7));
  l.frames(1);
  EXPECT_NEAR(in.pointerPosition().x, 270.f, 0.01f);
  l.send(finger(SDL_FINGERUP, 0.9f, 0.1f, 8));
  l.frames(1);
  EXPECT_TRUE(in.pointerHeld());
  l.send(finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
  l.frames(1);
  EXPECT_FALSE(in.pointerHeld());

  l.send(key(SDL_KEYDOWN, SDLK_n));
  l.frames(1);
  EXPECT_TRUE(in.keyDown("N"));
  l.send(key(SDL_KEYUP, SDLK_n));
  l.send(key(SDL_KEYDOWN, SDLK_ESCAPE));
  l.frames(1);
  EXPECT_TRUE(in.keyDown("Escape"));
  EXPECT_FALSE(in.keyHeld("N"));
  l.send(key(SDL_KEYUP, SDLK_ESCAPE));
  l.frames(1);

  // Quick taps: press and release in one poll, three times. Each is a press in one frame and a
  // release in the next, none lost.
  for (int tap = 0; tap < 3; ++tap) {
    SCOPED_TRACE(tap);
    l.send(key(SDL_KEYDOWN, SDLK_n));
    l.send(key(SDL_KEYUP, SDLK_n));
    l.frames(1);
    EXPECT_TRUE(in.keyDown("N"));
    l.frames(1);
    EXPECT_TRUE(in.keyUp("N"));
    EXPECT_FALSE(in.keyHeld("N"));
  }
  EXPECT_FALSE(l.send(appEvent(SDL_QUIT)));
}

TEST(PlayLoop, ResizeKeepsTheCanvasAnchoredToTheScreenEdgesAndLetterboxesALandscapeWindow) {
  Loop l;
  START_LOOP(l);
  Engine& e = l.kitchen.engine();
  SDL_Window* w = sdl::Graphics::of(e).platform().window();
  const SceneObject* bar = e.find("TopBar");
  ASSERT_NE(bar, nullptr);
  const Canvas* canvas = bar->getComponentInParent<Canvas>();
  const std::pair<int, int> sizes[] = {{540, 960}, {1080, 1080}, {600, 1400}, {1920, 1080}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    SDL_SetWindowSize(w, width, height);
    l.send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height));
    int dw = 0, dh = 0;
    sdl::Graphics::of(e).platform().drawableSize(dw, dh);
    ASSERT_EQ(dw, width);
    // A portrait (or square) window is the game's screen; a landscape one shows the game at 9:16 in
    // its middle, the full height.
    const int gw = width > height ? height * 9 / 16 : dw;
    EXPECT_EQ(Input::of(e).screenWidth(), gw);
    EXPECT_EQ(RenderWorld::of(e).screenWidth(), gw);
    EXPECT_EQ(RenderWorld::of(e).screenHeight(), dh);
    // The bar hangs 40 canvas units under the top edge, centred, whatever the window's shape.
    const float s = canvas->scaleFactor();
    const Rect r = screenRectOf(*bar);
    EXPECT_NEAR(r.y + r.height, static_cast<float>(dh) - 40.f * s, 0.5f);
    EXPECT_NEAR(r.x + r.width * 0.5f, static_cast<float>(gw) * 0.5f, 0.5f);
    EXPECT_NEAR(r.width, 1000.f * s, 0.5f);
    l.frames(1);
  }
  // A finger over the bar beside the letterboxed game is taken at the game's edge; one in the middle of
  // the window is in the middle of the game.
  Input& in = Input::of(e);
  l.send(finger(SDL_FINGERDOWN, 0.05f, 0.5f, 3));
  l.frames(1);
  EXPECT_NEAR(in.pointerPosition().x, 0.f, 0.01f);
  l.send(finger(SDL_FINGERMOTION, 0.5f, 0.25f, 3));
  l.frames(1);
  EXPECT_NEAR(in.pointerPosition().x, 1080.f * 9 / 16 * 0.5f, 1.f);
  EXPECT_NEAR(in.pointerPosition().y, 1080.f * 0.75f, 1.f);
  l.send(finger(SDL_FINGERUP, 0.5f, 0.25f, 3));
  l.frames(1);
}

TEST(PlayLoop, PacesToTheTargetRateAndIdlesOnlyWhenNothingOnScreenMoves) {
  Loop l;
  START_LOOP(l);
  Engine& e = l.kitchen.engine();
  SceneObject* bar = e.find("TopBar");
  ASSERT_NE(bar, nullptr);
  const Vec3 barAt = bar->localPosition();
  SceneObject* smoke = e.find("Smoke");
  ASSERT_NE(smoke, nullptr);
  smoke->setActive(false);  // the fixture's one thing moving of its own
  l.frames(3);
  ASSERT_EQ(Tweens::of(e).activeCount(), 0);
  EXPECT_FALSE(l.loop->pictureMoving());

  struct Case {
    const char* what;
    int target;    // Time::targetFrameRate
    int cap;       // PlayLoop::setMaxFrameRate
    bool touched;  // a finger within the play window
    int tween;     // 0 none, 1 a long tween moving the bar, 2 one moving nothing on screen
    bool held;     // a finger stays down
    int framesPerSecond;
  };
  const int cap = PlayLoop::kDefaultMaxFrameRate;
  const Case cases[] = {
      {"the settings' target of 300 is capped at the display's 60", 300, cap, true, 1, false, 60},
      {"no target: the display's rate, capped", -1, cap, false, 1, false, 60},
      {"a lower target is kept", 45, cap, false, 1, false, 45},
      {"a lower cap too", 300, 30, false, 1, false, 30},
      {"a tween moving nothing on screen: idle rate", 300, cap, false, 2, false, 30},
      {"a touch moving nothing on screen: idle rate", 300, cap, true, 0, false, 30},
      {"a finger held down keeps the target", 300, cap, true, 0, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.time().targetFrameRate = c.target;
    l.loop->setMaxFrameRate(c.cap);
    if (c.touched) {
      l.send(finger(SDL_FINGERDOWN, 0.5f, 0.1f));
      if (!c.held) l.send(finger(SDL_FINGERUP, 0.5f, 0.1f));
    } else {
      l.now += PlayLoop::kPlayTouchWindow + 1.0;  // long after the last touch
    }
    Tween t;
    if (c.tween == 1)
      t = Tweens::of(e).floatTo(*bar, 0.f, 1.f, 100.f, [bar, barAt](float v) {
        bar->setLocalPosition(barAt + Vec3(40.f * v, 0.f, 0.f));
      });
    else if (c.tween == 2)
      t = Tweens::of(e).floatTo(*bar, 0.f, 1.f, 100.f, [](float) {});
    l.frames(3);
    EXPECT_EQ(l.loop->animating(), c.tween != 0);
    EXPECT_EQ(l.loop->pictureMoving(), c.tween == 1);
    const int fps = framesInASecond(l);
    EXPECT_NEAR(fps, c.framesPerSecond, 1);
    t.cancel();
    if (c.held) l.send(finger(SDL_FINGERUP, 0.5f, 0.1f));
    l.frames(1);
  }
  // The tween ends: two frames show the same picture and the loop drops to the idle rate.
  l.loop->setMaxFrameRate(cap);
  l.frames(3);
  EXPECT_FALSE(l.loop->animating());
  EXPECT_DOUBLE_EQ(l.loop->frameBudget(l.now), 1.0 / PlayLoop::kIdleFrameRate);
}

TEST(PlayLoop, APausedWindowAskedToRedrawShowsItsLastFrameAgain) {
  Loop l;
  START_LOOP(l);
  l.frames(3);
  int w = 0, h = 0;
  sdl::Graphics::of(l.kitchen.engine()).platform().drawableSize(w, h);
  const int before = windowLuminance(w / 2, h / 2);
  ASSERT_GT(before, 10) << "the kitchen's middle is not black";
  l.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(l.loop->paused());
  // The system threw the window's contents away.
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_EQ(windowLuminance(w / 2, h / 2), 0);
  const int64_t stepped = l.loop->framesStepped();
  l.send(windowEvent(SDL_WINDOWEVENT_EXPOSED));
  EXPECT_EQ(l.loop->redraws(), 1);
  EXPECT_NEAR(windowLuminance(w / 2, h / 2), before, 2);
  EXPECT_EQ(l.loop->framesStepped(), stepped) << "a redraw steps nothing";
  // A running window draws its next frame anyway: exposed asks nothing extra of it.
  l.send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  l.send(windowEvent(SDL_WINDOWEVENT_EXPOSED));
  EXPECT_EQ(l.loop->redraws(), 1);
}
