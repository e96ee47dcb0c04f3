// The frame in which a level scene is loaded, drawn by the GL renderer on the bundled content: at launch,
// after the next-level button and after a retry, the first picture of the new scene is already the
// level (its track, floor colours, wallet), and it differs from the frame after it no more than two
// ordinary consecutive frames of the same screen do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameSession.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/ui/TextLabel.h"
#include "support/SdlTestSupport.h"

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWallet = 4321;

/// Pixels whose colour changed by more than a faint shade (a tenth of the range on some channel).
int changedPixels(const PixelImage& a, const PixelImage& b) {
  int n = 0;
  for (int y = 0; y < a.height; y += 2)
    for (int x = 0; x < a.width; x += 2) {
      const uint8_t* p = a.at(x, y);
      const uint8_t* q = b.at(x, y);
      if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 25) ++n;
    }
  return n;
}

struct LoadFrames {
  PixelImage atLoad, after, later, latest;
  std::string walletAtLoad;
};

class LoadFrameTest : public ::testing::Test {
 protected:
  bool start(std::string& why) {
    session_ = std::make_unique<app::GameSession>();
    app::Options o;
    o.command = app::Command::Run;
    o.dataDir = (dir_.path / "data").string();
    o.contentDir = SKILLET_CONTENT_DIR;  // the test program does not sit beside the content
    int code = 0;
    if (!session_->start(o, why, code)) return false;
    if (!sdltest::openCapture(engine(), why)) return false;
    Prefs::of(engine()).store().setInt("money", kWallet);
    SceneManager::of(engine()).setOnSceneLoaded([this](const std::string&, int) { loaded_ = true; });
    return true;
  }
  Engine& engine() { return session_->engine(); }
  PixelImage capture() { return captureCamera(*Camera::main(), 540, 960); }
  std::string wallet() {
    SceneObject* o = engine().find("MoneyText");
    auto* label = o ? o->getComponent<TextLabel>() : nullptr;
    return label ? label->text : std::string("(no wallet label)");
  }
  /// Steps until a scene load has been applied (at most `limit` frames), then captures that frame and
  /// the three after it.
  LoadFrames stepThroughLoad(int limit = 10) {
    LoadFrames f;
    loaded_ = false;
    for (int i = 0; i < limit && !loaded_; ++i) session_->step(kDt);
    EXPECT_TRUE(loaded_) << "no scene was loaded within " << limit << " frames";
    f.atLoad = capture();
    f.walletAtLoad = wallet();
    session_->step(kDt);
    f.after = capture();
    session_->step(kDt);
    f.later = capture();
    session_->step(kDt);
    f.latest = capture();
    return f;
  }
  void callCanvasOperation(const char* name) {
    SceneObject* canvas = engine().findIncludingInactive("LevelUI");
    ASSERT_NE(canvas, nullptr);
    Component* c = canvas->findComponentByTypeName("LevelCanvasManager");
    ASSERT_NE(c, nullptr);
    const OperationInfo* op = c->type().findOperation(name);
    ASSERT_NE(op, nullptr);
    op->call(*c);
  }
  void expectPreparedFrame(const LoadFrames& f, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(f.walletAtLoad, std::to_string(Prefs::of(engine()).store().getInt("money")));
    const int loadStep = changedPixels(f.atLoad, f.after);
    const int ordinary = std::max(changedPixels(f.after, f.later), changedPixels(f.later, f.latest));
    // Ordinary frames here change about a thousand of the 130 000 sampled pixels (the meal dropping in,
    // the hand moving); a frame of the unprepared scene left half of them to change at the next frame.
    EXPECT_LE(loadStep, ordinary) << "load frame vs next: " << loadStep << ", ordinary frames: " << ordinary;
  }

  sdltest::TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
  bool loaded_ = false;
};

}  // namespace

TEST_F(LoadFrameTest, LaunchNextAndRetryDrawTheLoadedLevelFromItsFirstFrame) {
  std::string why;
  if (!start(why)) GTEST_SKIP() << why;
  expectPreparedFrame(stepThroughLoad(), "launch");

  Input::of(engine()).pushKey("N");
  for (int i = 0; i < 60; ++i) session_->step(kDt);
  callCanvasOperation("LoadNextLevel");
  expectPreparedFrame(stepThroughLoad(), "next level");

  callCanvasOperation("RestartLevel");
  expectPreparedFrame(stepThroughLoad(), "retry");
}
