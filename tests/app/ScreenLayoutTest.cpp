// The bundled level's screens on the phone shapes we ship for, laid out through the real rect layout: no two
// elements of one screen overlap, none leaves the screen, and no single-line text is wider than its rect.
// A landscape window shows the portrait game letterboxed, so its screens are checked in that viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLabel.h"

namespace fs = std::filesystem;
using platform::Rect;
using platform::SceneObject;

namespace {

struct Window {
  int width, height;
};

// Phones from 9:16 to 9:20, and two landscape desktop windows.
constexpr Window kWindows[] = {{720, 1280},  {1080, 1920}, {720, 1600}, {1080, 2400},
                               {1440, 3200}, {1920, 1080}, {2400, 1080}};

/// What the player sees at one moment: the elements shown together (paths from a canvas root) and pairs of
/// elements of which the first must lie inside the second (contents on their plates).
struct Screen {
  const char* name;
  std::vector<const char*> elements;
  std::vector<std::pair<const char*, const char*>> inside;
};

const char* const kTopBar[] = {"InGameCanvas/TopBar/LevelLabel", "InGameCanvas/TopBar/ProgressBar",
                               "InGameCanvas/TopBar/MoneyBar"};

std::vector<const char*> withTopBar(std::vector<const char*> rest) {
  rest.insert(rest.begin(), std::begin(kTopBar), std::end(kTopBar));
  return rest;
}

const std::vector<std::pair<const char*, const char*>> kTopBarInside = {
    {"InGameCanvas/TopBar/LevelLabel", "InGameCanvas/TopBar/TopBarBack"},
    {"InGameCanvas/TopBar/ProgressBar", "InGameCanvas/TopBar/TopBarBack"},
    {"InGameCanvas/TopBar/MoneyBar", "InGameCanvas/TopBar/TopBarBack"},
    {"InGameCanvas/TopBar/MealStatusPanel", "InGameCanvas/TopBar/TopBarBack"}};

std::vector<Screen> screens() {
  return {
      {"start",
       withTopBar({"InGameCanvas/MealHeatPanel", "InGameCanvas/PanRightHeatPanel",
                   "InGameCanvas/PanLeftHeatPanel", "InGameCanvas/SwipeHint", "InGameCanvas/UpgradeBar",
                   "StartCanvas/TitleBack", "StartCanvas/TutorialBack"}),
       {{"StartCanvas/TutorialHand", "InGameCanvas/SwipeHint"},
        {"StartCanvas/TutorialBack/TutorialText", "StartCanvas/TutorialBack"},
        {"StartCanvas/TutorialBack/Hint", "StartCanvas/TutorialBack"}}},
      {"run",
       withTopBar({"InGameCanvas/TopBar/PauseButton", "InGameCanvas/TopBar/MealStatusPanel",
                   "InGameCanvas/MealHeatPanel", "InGameCanvas/PanRightHeatPanel",
                   "InGameCanvas/PanLeftHeatPanel", "InGameCanvas/ServingMealStatusText",
                   "InGameCanvas/ServingMealMoneyValueText"}),
       kTopBarInside},
      {"final game",
       withTopBar({"InGameCanvas/TopBar/PauseButton", "InGameCanvas/BonusPanel", "InGameCanvas/SwipeHint"}),
       kTopBarInside},
      {"win",
       {"WinCanvas/WinPanel/WinLevelText", "WinCanvas/WinPanel/WinTitle", "WinCanvas/WinPanel/Star0",
        "WinCanvas/WinPanel/Star1", "WinCanvas/WinPanel/Star2", "WinCanvas/WinPanel/LevelEarningsText",
        "WinCanvas/WinPanel/WalletResultText", "WinCanvas/WinPanel/Card", "WinCanvas/WinPanel/NewMealText",
        "WinCanvas/WinPanel/MealNameText", "WinCanvas/WinPanel/NextButton"},
       {{"WinCanvas/WinPanel/CardCaption", "WinCanvas/WinPanel/Card"},
        {"WinCanvas/WinPanel/ProgressionImage", "WinCanvas/WinPanel/Card"},
        {"WinCanvas/WinPanel/ProgressionImageBackground", "WinCanvas/WinPanel/Card"},
        {"WinCanvas/WinPanel/ProgressionText", "WinCanvas/WinPanel/Card"}}},
      {"fail",
       {"FailCanvas/FailPanel/FailTitle", "FailCanvas/FailPanel/FailSubtitle",
        "FailCanvas/FailPanel/FailIcon", "FailCanvas/FailPanel/RetryButton"},
       {}},
  };
}

/// Objects that the game shows by scaling them up from zero (the doneness label, the bonus counter, the
/// new-meal banner and name) are measured at their shown size.
const char* const kShownScaledUp[] = {"InGameCanvas/TopBar/MealStatusPanel", "InGameCanvas/BonusPanel",
                                      "WinCanvas/WinPanel/NewMealText", "WinCanvas/WinPanel/MealNameText"};

/// The serving texts rise this far (canvas units) while they are shown.
constexpr float kServingRise = 100.f;

/// Rough advance widths of DejaVu Sans Bold in ems, on the wide side, to catch a text wider than its rect.
float estimatedWidthEm(std::string_view line) {
  float em = 0.f;
  for (char c : line) {
    if (c == ' ')
      em += 0.35f;
    else if (c == '!' || c == '.' || c == ',' || c == 'i' || c == 'l')
      em += 0.4f;
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '%')
      em += 0.76f;
    else
      em += 0.64f;
  }
  return em;
}

bool overlaps(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;  // touching edges (within half a pixel) is not an overlap
}

bool inside(const Rect& a, const Rect& outer) {
  constexpr float kSlack = 0.5f;
  return a.x >= outer.x - kSlack && a.y >= outer.y - kSlack &&
         a.x + a.width <= outer.x + outer.width + kSlack && a.y + a.height <= outer.y + outer.height + kSlack;
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

class ScreenLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = fs::temp_directory_path() /
               ("skillet-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    prepareStore(app::prefsPathIn(dataDir_.string()));
    app::Options o;
    o.command = app::Command::Run;
    o.dataDir = dataDir_.string();
    o.contentDir = SKILLET_CONTENT_DIR;
    o.scene = "Level1";
    std::string error;
    int code = 0;
    ASSERT_TRUE(session_.start(o, error, code)) << error;
    for (int i = 0; i < 3; ++i) session_.step(1.f / 60.f);
    for (const char* path : kShownScaledUp)
      if (SceneObject* o2 = object(path)) o2->setLocalScale(platform::Vec3(1.f));
  }
  /// Writes what the store holds before the game starts (nothing: a first launch).
  virtual void prepareStore(const std::string& path) { (void)path; }
  void TearDown() override {
    session_.quit();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  SceneObject* object(const std::string& path) const {
    const std::size_t slash = path.find('/');
    SceneObject* root = session_engine().findIncludingInactive(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->findChild(path.substr(slash + 1));
  }
  platform::Engine& session_engine() const { return const_cast<app::GameSession&>(session_).engine(); }

  void setScreen(int w, int h) {
    platform::Input::of(session_engine()).setScreenSize(w, h);
    platform::RenderWorld::of(session_engine()).setScreenSize(w, h);
  }

  /// Checks every screen on a screen of w x h pixels; `where` names the window in failures.
  void checkScreens(int w, int h, const std::string& where) {
    setScreen(w, h);
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    for (const Screen& s : screens()) {
      const std::string prefix = where + ", " + s.name + " screen: ";
      std::vector<std::pair<std::string, Rect>> rects;
      for (const char* path : s.elements) {
        SceneObject* o = object(path);
        ASSERT_NE(o, nullptr) << prefix << path << " is missing";
        Rect r = platform::screenRectOf(*o);
        if (std::string(path).find("ServingMeal") != std::string::npos) {
          // the rise: from its place up by kServingRise canvas units
          const platform::Canvas* c = platform::rootCanvasOf(*o);
          r.height += kServingRise * (c ? c->scaleFactor() : 1.f);
        }
        EXPECT_TRUE(inside(r, screen))
            << prefix << path << " " << describe(r) << " leaves the screen " << w << "x" << h;
        rects.emplace_back(path, r);
      }
      if (std::string(s.name) == "start") {
        // The settings button's corner (top left) stays free.
        const platform::Canvas* c = platform::rootCanvasOf(*object("StartCanvas"));
        const float k = c->scaleFactor(), corner = 170.f * k;
        rects.emplace_back("the settings button's corner",
                           Rect{0, static_cast<float>(h) - corner, corner, corner});
      }
      for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
          EXPECT_FALSE(overlaps(rects[i].second, rects[j].second))
              << prefix << rects[i].first << " " << describe(rects[i].second) << " overlaps "
              << rects[j].first << " " << describe(rects[j].second);
      for (const auto& [inner, outer] : s.inside) {
        SceneObject* a = object(inner);
        SceneObject* b = object(outer);
        ASSERT_TRUE(a && b) << prefix << inner << " or " << outer << " is missing";
        EXPECT_TRUE(inside(platform::screenRectOf(*a), platform::screenRectOf(*b)))
            << prefix << inner << " " << describe(platform::screenRectOf(*a)) << " is not inside " << outer
            << " " << describe(platform::screenRectOf(*b));
      }
    }
  }

  /// Every text of the four canvases fits its rect (each line, by the rough advance widths).
  void checkTextWidths() {
    for (const char* canvas : {"InGameCanvas", "StartCanvas", "WinCanvas", "FailCanvas"}) {
      std::vector<platform::TextLabel*> labels;
      object(canvas)->getComponentsInChildren(labels, true);
      for (platform::TextLabel* t : labels) {
        const platform::RectFrame f = platform::rectFrameOf(t->object());
        const float width = f.local.width;  // own units: the font size is in them too
        std::string_view text = t->text;
        std::size_t start = 0;
        while (start <= text.size()) {
          const std::size_t end = std::min(text.find('\n', start), text.size());
          const float need = estimatedWidthEm(text.substr(start, end - start)) * t->fontSize;
          EXPECT_LE(need, width) << t->object().path() << ": \"" << text.substr(start, end - start)
                                 << "\" needs about " << need << " units of its " << width;
          start = end + 1;
        }
      }
    }
  }

  fs::path dataDir_;
  app::GameSession session_;
};

// The doneness label lies on an opaque plate of its own, drawn under the label and over the world: no door
// sign can show under the label, on any phone shape (those behind it are hidden, the rest of the top bar
// lets the doors ahead show through).
TEST_F(ScreenLayout, TheDonenessLabelCoversNoDoorSignOnAnyPhoneShape) {
  SceneObject* plate = object("InGameCanvas/TopBar/MealStatusPanel/MealStatusPlate");
  SceneObject* label = object("InGameCanvas/TopBar/MealStatusPanel/MealStatusText");
  ASSERT_TRUE(plate && label);
  const platform::Image* backing = plate->getComponent<platform::Image>();
  ASSERT_NE(backing, nullptr);
  EXPECT_GE(backing->color.a, 1.f) << "the label's plate lets the world show through";
  EXPECT_EQ(plate->parent(), label->parent());
  EXPECT_LT(plate->siblingIndex(), label->siblingIndex()) << "the label is drawn over its plate";
  for (const Window& win : kWindows) {
    if (win.width > win.height) continue;  // the phones
    setScreen(win.width, win.height);
    const Rect r = platform::screenRectOf(*label), p = platform::screenRectOf(*plate);
    EXPECT_TRUE(inside(r, p)) << win.width << "x" << win.height << ": the label " << describe(r)
                              << " reaches beyond its plate " << describe(p);
  }
}

TEST_F(ScreenLayout, NothingOverlapsOrLeavesTheScreenOnEveryPhoneShape) {
  for (const Window& win : kWindows) {
    const Rect vp = platform::gameViewport(win.width, win.height);
    const std::string where = std::to_string(win.width) + "x" + std::to_string(win.height);
    if (win.width > win.height) {
      // Letterboxed: the portrait game in the middle of the window, its full height, at most 9:16 wide.
      EXPECT_FLOAT_EQ(vp.height, static_cast<float>(win.height)) << where;
      EXPECT_LE(vp.width / vp.height,
                platform::Canvas::kReferenceWidth / platform::Canvas::kReferenceHeight + 1e-3f)
          << where;
      EXPECT_NEAR(vp.x * 2.f + vp.width, static_cast<float>(win.width), 1.f)
          << where << ": the game is centred";
    } else {
      EXPECT_EQ(vp, (Rect{0, 0, static_cast<float>(win.width), static_cast<float>(win.height)})) << where;
    }
    checkScreens(static_cast<int>(vp.width), static_cast<int>(vp.height), where);
  }
  checkTextWidths();
}

// The money figures of a long career (the wallet, both upgrade prices, the win panel's lines) fit their
// labels at every size a wallet reaches, and an upgrade at its top level shows "MAX".
TEST_F(ScreenLayout, MoneyFiguresFitUpToTheLargestWallet) {
  SceneObject* gmObject = session_engine().find("GameManager");
  ASSERT_NE(gmObject, nullptr);
  GameManager* gm = gmObject->getComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  platform::PrefsStore& prefs = platform::Prefs::get();
  struct Case {
    int32_t money, income, bonus, earned;
    const char* wallet;
  };
  const Case cases[] = {
      {999, 2, 2, 80, "999"},
      {99'999, 60, 30, 2'750, "99.9K"},
      {1'250'000, GameKeys::kMaxIncomeUpgradeLevel - 1, GameKeys::kMaxBonusUpgradeLevel - 1, 6'272, "1.25M"},
      {GameKeys::kMaxMoney, GameKeys::kMaxIncomeUpgradeLevel, GameKeys::kMaxBonusUpgradeLevel, 6'272, "2B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallet);
    prefs.setInt(GameKeys::kMoney, c.money);
    prefs.setInt(GameKeys::kIncomeUpgradeLevel, c.income);
    prefs.setInt(GameKeys::kBonusUpgradeLevel, c.bonus);
    gm->GetUpgradeInfos();
    session_.step(1.f / 60.f);
    gm->collectedMoneyInLevel = c.earned;
    gm->ShowLevelResult();
    EXPECT_EQ(gm->moneyBarTextUI->text, c.wallet);
    EXPECT_EQ(gm->walletResultText->text, std::string("WALLET $") + c.wallet);
    const bool maxed = c.income == GameKeys::kMaxIncomeUpgradeLevel;
    EXPECT_EQ(gm->incomeUpgradeCostText->text == "MAX", maxed) << gm->incomeUpgradeCostText->text;
    EXPECT_EQ(gm->bonusUpgradeCostText->text == "MAX", maxed) << gm->bonusUpgradeCostText->text;
    checkTextWidths();
  }
}

// Level 1,000 of a long career: the level label, the progress bar's level numbers and the win panel's level
// line hold four digits.
class ScreenLayoutLevel1000 : public ScreenLayout {
 protected:
  void prepareStore(const std::string& path) override {
    platform::PrefsStore store(path);
    using Reusable::Constants::PlayerPrefConstants;
    store.setInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, 1000);
    store.setInt(std::string(PlayerPrefConstants::GAME_TYPE_KEY) + "0", 1000);
    store.flush();
  }
};

TEST_F(ScreenLayoutLevel1000, LevelNumbersFitWithFourDigits) {
  SceneObject* label = object("InGameCanvas/TopBar/LevelLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getComponent<platform::TextLabel>()->text, "Level 1000");
  for (const auto& [path, shown] :
       {std::pair{"InGameCanvas/TopBar/ProgressBar/CurrentLevelCircle/CurrentLevelNumber", "1000"},
        std::pair{"InGameCanvas/TopBar/ProgressBar/NextLevelCircle/NextLevelNumber", "1001"}}) {
    SceneObject* number = object(path);
    ASSERT_NE(number, nullptr) << path;
    EXPECT_EQ(number->getComponent<platform::TextLabel>()->text, shown) << path;
  }
  checkTextWidths();
}

}  // namespace
