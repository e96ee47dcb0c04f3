/*
 * Fits the serving and money parts onto a level that LevelFixture::build() has already made. The
 * constructor creates the texts, icon template, buttons and labels and stores pointers to them
 * both in this object and in the level's GameManager, so a test and the game look at the same
 * components. The add functions then place track objects, wire their scripts and return plain
 * pointers to objects the engine created. The remaining functions act through the fixture's
 * pointer input or read the scene and the stored preferences.
 */
#include "game/support/ServingScene.h"

#include <gtest/gtest.h>

#include "game/run/GameManager.h"
#include "game/serving/DepositAreaScript.h"
#include "game/serving/ForkHandScript.h"
#include "game/run/GameKeys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/TextLabel.h"
#include "game/support/UiObjects.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace gametest {
namespace {

// The constructor registers a material under this name and addDepositArea() gives the name to its
// renderers, so both must use the same constant.
constexpr const char* kConnectionMaterial = "FixtureBandConnection";

platform::TextLabel& label(platform::Engine& e, const std::string& name, SceneObject& parent, Vec2 pos) {
  return uiObject(e, name, parent, pos, Vec2(300.f, 80.f)).addComponent<platform::TextLabel>();
}

// A reference made from a name alone; the names differ per button and state, so a test can tell
// which picture the game chose.
platform::PictureRef picture(const char* name) { return platform::PictureRef{name}; }

}  // namespace

// Dereferences the fixture's GameManager and status panel, which are null until build() has run.
ServingScene::ServingScene(LevelFixture& fixture) : f(fixture) {
  platform::Engine& e = f.engine;
  GameManager& gm = *f.gm;
  SceneObject& hud = *f.statusPanel->parent();

  servingStatus = &label(e, "ServingStatusText", hud, Vec2(-150.f, 300.f));
  servingMoney = &label(e, "ServingMoneyText", hud, Vec2(150.f, 300.f));
  gm.servingMealStatusText = servingStatus;
  gm.servingMealMoneyValueText = servingMoney;

  moneyBar = gm.moneyBarUI.get();
  wallet = gm.moneyBarTextUI.get();
  moneyRef = &uiObject(e, "MoneyIcon", hud, Vec2(0.f, 200.f), Vec2(60.f, 60.f));
  moneyRef->setLocalScale(Vec3(1.5f));
  moneyRef->addComponent<platform::Image>().catchesTouches = false;
  moneyRef->setActive(false);
  moneyTarget = &uiObject(e, "MoneyTarget", hud, Vec2(300.f, 850.f), Vec2(10.f, 10.f));
  moneyTarget->setLocalScale(Vec3(0.5f));
  gm.moneyInstantiateRefUI = moneyRef;
  gm.moneyInstantiateTargetUI = moneyTarget;

  // The upgrade bar lies over the touch surface, on a canvas of its own.
  SceneObject& upgradeCanvas = e.createObject("UpgradeCanvas");
  upgradeCanvas.setScreenSpace(true);
  upgradeCanvas.addComponent<platform::Canvas>().sortOrder = 10;
  f.upgradeBar->setParent(&upgradeCanvas, false);
  incomeButton = gm.incomeUpgradeButton.get();
  bonusButton = gm.bonusUpgradeButton.get();
  // Fills the caller's component pointers through reference parameters while adding the parts to
  // an existing button. The click handler is bound by text, so op must spell the GameManager
  // method exactly; the compiler can't catch a rename there.
  auto dress = [&](SceneObject& button, const char* op, platform::Button*& clicker, platform::Image*& back,
                   platform::Image*& icon, platform::TextLabel*& level, platform::TextLabel*& cost) {
    back = &button.addComponent<platform::Image>();
    clicker = &button.addComponent<platform::Button>();
    clicker->onClick.bindings.push_back({gm.object(), "GameManager", op});
    auto& iconObj = uiObject(e, button.name() + "Icon", button, Vec2(0.f, 20.f), Vec2(80.f, 80.f));
    icon = &iconObj.addComponent<platform::Image>();
    // The 80-unit icon sits 20 above the button's middle and so covers heights -20 to 60,
    // including the centre that click() presses. It must let touches through for the button to get
    // them.
    icon->catchesTouches = false;
    level = &label(e, button.name() + "Level", button, Vec2(0.f, 60.f));
    cost = &label(e, button.name() + "Cost", button, Vec2(0.f, -60.f));
  };
  dress(*incomeButton, "IncomeUpgradeButtonEvent", incomeClicker, incomeBack, incomeIcon, incomeLevel, incomeCost);
  dress(*bonusButton, "BonusUpgradeButtonEvent", bonusClicker, bonusBack, bonusIcon, bonusLevel, bonusCost);
  // These pointers are null until dress() has filled them, so the hand-over to the GameManager has
  // to come after both calls.
  gm.incomeUpgradeButtonClicker = incomeClicker;
  gm.bonusUpgradeButtonClicker = bonusClicker;
  gm.incomeImage = incomeIcon;
  gm.bonusImage = bonusIcon;
  gm.incomeUpgradeLevelText = incomeLevel;
  gm.incomeUpgradeCostText = incomeCost;
  gm.bonusUpgradeLevelText = bonusLevel;
  gm.bonusUpgradeCostText = bonusCost;
  gm.incomeBackColored = picture("incomeBackColored");
  gm.incomeBackGray = picture("incomeBackGray");
  gm.incomeImageColored = picture("incomeImageColored");
  gm.incomeImageGray = picture("incomeImageGray");
  gm.bonusBackColored = picture("bonusBackColored");
  gm.bonusBackGray = picture("bonusBackGray");
  gm.bonusImageColored = picture("bonusImageColored");
  gm.bonusImageGray = picture("bonusImageGray");

  bonusCountPanel = &uiObject(e, "BonusCountPanel", hud, Vec2(0.f, 700.f), Vec2(200.f, 100.f));
  // Zero scale hides the panel and the label under it while both objects stay active.
  bonusCountPanel->setLocalScale(Vec3(0.f));
  bonusCount = &label(e, "BonusCountText", *bonusCountPanel, Vec2(0.f));
  gm.bonusMealCountText = bonusCount;

  platform::Material band(kConnectionMaterial);
  band.mainTextureOffset = Vec2(kConnectionOffsetX, kConnectionOffsetY);
  platform::MaterialLibrary::of(e).add(band);
}

// The area is neither turned nor scaled, so local offsets equal world offsets. The trigger is 8
// wide and spans x -4 to 4, which leaves the plate at x 5 outside it. With z = 15 the box reaches
// from 14.9 to 15.1.
DepositArea ServingScene::addDepositArea(float z) {
  platform::Engine& e = f.engine;
  DepositArea d;
  d.area = &e.createObject("DepositArea");
  d.area->setPosition(Vec3(0.f, 0.3f, z));
  d.script = &d.area->addComponent<DepositAreaScript>();
  d.trigger = &e.createObject("DepositTrigger", d.area);
  d.trigger->setTag("DepositArea");
  auto& box = d.trigger->addComponent<platform::BoxCollider>();
  box.size = Vec3(8.f, 2.f, 0.2f);
  box.isTrigger = true;
  d.plate = &e.createObject("Plate", d.area);
  d.plate->setLocalPosition(Vec3(kPlateX, 0.f, 0.f));
  d.bandMarker = &e.createObject("PlateOnBand", d.area);
  d.bandMarker->setLocalPosition(Vec3(kBandX, 0.f, 0.f));
  d.connection = &e.createObject("BandConnection", d.area);
  // Midway between plate and band marker: 0.5 * (5 + 8) = 6.5.
  d.connection->setLocalPosition(Vec3(0.5f * (kPlateX + kBandX), 0.f, 0.f));
  d.connectionRenderer = &d.connection->addComponent<platform::MeshRenderer>();
  d.connectionRenderer->mesh = "quad";
  d.connectionRenderer->materialName = kConnectionMaterial;
  // The index in both lists is the meal kind, so the creation order matters. The turns are 30, 60,
  // 90 and 120 degrees, which makes each kind's pose distinct and none of them the unrotated
  // default.
  for (int kind = 0; kind < kFixtureMealKinds; ++kind) {
    SceneObject& m = e.createObject("MealPose" + std::to_string(kind), d.area);
    m.setLocalPosition(Vec3(kPlateX, 0.15f, 0.f));
    m.setLocalEulerAngles(Vec3(0.f, 30.f * static_cast<float>(kind + 1), 0.f));
    m.setLocalScale(Vec3(0.6f));
    d.markers.push_back(&m);
    d.script->mealRefList.emplace_back(m);
  }
  d.script->plate = d.plate;
  d.script->plateRefInDepositBand = d.bandMarker;
  d.script->depositBandConnection = d.connection;
  return d;
}

// The height of 0.3 matches the plates made by addDepositArea(). Unlike the deposit trigger, this
// collider is not marked as a trigger.
SceneObject& ServingScene::addBandStopper(float x, float z) {
  SceneObject& o = f.engine.createObject("BandStopper");
  o.setLayer(f.engine.layerIndex("BandLayer"));
  o.setPosition(Vec3(x, 0.3f, z));
  o.addComponent<platform::BoxCollider>().size = Vec3(1.f, 1.f, 0.2f);
  return o;
}

ForkHand ServingScene::addForkHand(float x, float z, float y, Vec3 size) {
  platform::Engine& e = f.engine;
  SceneObject& hands = e.createObject("ForkHands");
  ForkHand h;
  h.hand = &e.createObject("ForkHand", &hands);
  h.hand->setPosition(Vec3(x, y, z));
  auto& box = h.hand->addComponent<platform::BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  h.script = &h.hand->addComponent<ForkHandScript>();
  SceneObject& fork = e.createObject("Fork", h.hand);
  fork.setLocalPosition(Vec3(0.f, 1.f, 0.f));
  h.placeHolder = &e.createObject("ForkPlaceHolder", &fork);
  h.placeHolder->setLocalPosition(Vec3(0.f, 0.5f, 0.f));
  h.circle = &e.createObject("Circle", h.hand);
  h.circle->setLocalPosition(Vec3(0.f, -0.5f, 0.f));
  h.script->forkPlaceHolder = h.placeHolder;
  h.script->circle = h.circle;
  return h;
}

void ServingScene::click(const std::string& objectName) {
  Vec2 centre(0.f);
  std::string why;
  // A failed ASSERT returns from click() only; the calling test carries on without the press.
  ASSERT_TRUE(platform::locateScreenObject(f.engine, objectName, centre, why)) << why;
  f.press(centre.x, centre.y);
  f.release();
}

// Finds copies by the template's name among its siblings, so a copy that is renamed or moved to
// another parent is not counted. Icons already marked for destruction are skipped although they
// are still listed as children.
std::vector<SceneObject*> ServingScene::moneyIcons() const {
  std::vector<SceneObject*> icons;
  for (SceneObject* c : moneyRef->parent()->children())
    if (c != moneyRef && c->name() == moneyRef->name() && !c->isPendingDestroy()) icons.push_back(c);
  return icons;
}

// Reads the preference rather than the wallet label, so it shows what was saved and not what is on
// screen.
int ServingScene::storedMoney() { return f.prefs().getInt(GameKeys::kMoney); }

}  // namespace gametest
