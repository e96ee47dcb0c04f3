/*
 * Builds a small cooking-run level out of engine objects and drives it one fixed frame at a time
 * for tests. The constructor registers the component types and fills config with default numbers;
 * a test may change config, the prefs and the other knobs until build() reads them and creates the
 * scene in one load batch. The pointers that build() stores are what the helpers work on, so
 * runUntilZ() needs it to have run. Input helpers push a pointer event and then step a frame,
 * while the meal readers go through the manager's currentMeal and return a fallback when there is
 * none.
 */
#include "game/support/LevelFixture.h"

#include <memory>

#include "framework/Registration.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "framework/managers/LevelCreators.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "framework/records/LevelType1.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/Haptic.h"
#include "game/Registration.h"
#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/DoorScript.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/support/UiObjects.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchSurface.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace gametest {
namespace {

// Local x of the right pan and its meal templates; the left side uses the negative. Pans and the
// Meals root share the player as parent and the root sits at x 0, so each template lines up with
// its pan.
constexpr float kPanX = 1.5f;

platform::TextLabel& label(platform::Engine& e, const std::string& name, SceneObject& parent) {
  return uiObject(e, name, parent, Vec2(0.f), Vec2(300.f, 80.f)).addComponent<platform::TextLabel>();
}

void addBodyCollider(SceneObject& o, Vec3 size) {
  auto& c = o.addComponent<platform::BoxCollider>();
  c.size = size;
  o.addComponent<platform::Body>();
}

}  // namespace

// Types are registered before any object is created. The numbers are defaults only: they count
// from the moment build() copies config, so a test can overwrite them first.
LevelFixture::LevelFixture() {
  Reusable::registerFrameworkTypes();
  registerGameTypes();
  config.movementSpeed = 6.f;
  config.panMaxHeat = 100.f;
  config.mealMaxValue = 100.f;
  config.mealCookingFirstSpeed = 10.f;
  config.finalMealCookingSpeedMultiplier = 1.f;
  config.plateInBandSpeed = 5.f;
  // The three smoke ranges meet end to end at 30 and 60 and finish at panMaxHeat; move
  // neighbouring limits together or a gap or overlap appears.
  config.whiteSmokeStartHeat = 0.f;
  config.whiteSmokeStopHeat = 30.f;
  config.graySmokeStartHeat = 30.f;
  config.graySmokeStopHeat = 60.f;
  config.blackSmokeStartHeat = 60.f;
  config.blackSmokeStopHeat = 100.f;
  // These bands leave gaps on purpose-sized steps: a heat of 22 or 77 lies in none of the three,
  // so tests that need a clear result should pick values well inside a band.
  config.rawMealHeatRange = Vec2(0.f, 20.f);
  config.cookedMealHeatRange = Vec2(25.f, 75.f);
  config.burntMealHeatRange = Vec2(80.f, 100.f);
  config.mealGoodCookedMoneyValue = 10;
  config.mealBadCookedMoneyValue = 2;
  config.bonusMealFirstCount = 3;
  config.incomeFirstUpgradeCost = 100;
  config.incomeUpgradeCostChange = 50;
  config.bonusFirstUpgradeCost = 100;
  config.bonusUpgradeCostChange = 50;
  config.progressionAddValueForFirstMeal = 25.f;
  config.progressionAddValue = 10.f;
}

LevelFixture::~LevelFixture() = default;

// The store belongs to this fixture's engine, so values can be written before build(). The current
// level key is the exception: build() overwrites it from currentLevel.
platform::PrefsStore& LevelFixture::prefs() {
  return platform::Prefs::of(engine).store();
}

// Builds one inactive meal template beside its pan. kind indexes the name table directly, so it
// must stay below kFixtureMealKinds.
SceneObject& LevelFixture::makeMealTemplate(int kind, bool right, SceneObject& parent) {
  static const char* const names[kFixtureMealKinds] = {"Steak", "Pancake", "Pizza", "Egg"};
  SceneObject& t = engine.createObject(std::string(names[kind]) + (right ? "Right" : "Left"), &parent);
  t.setTag("Meal");
  t.setLocalPosition(Vec3(right ? kPanX : -kPanX, 0.f, 0.f));
  t.setLocalScale(Vec3(0.8f));
  auto& meal = t.addComponent<MealScript>();
  meal.mealAdditionalAnglePositiveAndNegative = Vec2(180.f, -180.f);
  meal.mealRotationAxis = Vec3(0.f, 0.f, 1.f);
  meal.mealFinalGameDiffY = 0.2f;
  auto& sphere = t.addComponent<platform::SphereCollider>();
  sphere.radius = 0.3f;
  t.addComponent<platform::Body>();
  // Gives an object the renderer of a meal part, whether that object is the template itself or a
  // child of it.
  auto addPart = [&](SceneObject& o) {
    auto& r = o.addComponent<platform::MeshRenderer>();
    r.mesh = "cylinder";
    r.materialName = kMealLookMaterial;
  };
  // Pizza (2) and egg (3) carry their renderers on child parts and have none on the template root;
  // the other kinds have a single renderer on the root.
  if (kind == 2 || kind == 3) {
    meal.isPizza = kind == 2;
    meal.isEgg = kind == 3;
    const int parts = kind == 2 ? 3 : 2;  // pizza: base, sauce, cheese; egg: white, yolk
    for (int i = 0; i < parts; ++i) addPart(engine.createObject("Part" + std::to_string(i), &t));
  } else {
    addPart(t);
  }
  t.setActive(false);
  return t;
}

// Call once, after the knobs are set: a second call would create a second scene and append to the
// same row list.
void LevelFixture::build() {
  // Seeding comes before any object exists, so the same seed gives the same random draws from the
  // start.
  engine.random().seed(seed);
  prefs().setInt(Reusable::Constants::PlayerPrefConstants::CURRENT_LEVEL_KEY, currentLevel);
  // Added to the library under the name that makeMealTemplate() gives its renderers, before the
  // templates are made.
  platform::Material look(kMealLookMaterial);
  look.setFloat("Vector1_value1", 0.f);
  look.setFloat("Vector1_value2", 0.f);
  look.setFloat("Vector1_alpha", 0.05f);
  platform::MaterialLibrary::of(engine).add(look);

  // Many references are filled in only after their component has been added, so everything up to
  // the last binding stays inside this batch.
  engine.beginLoadBatch();
  // The framework's singletons, in their start-up order.
  engine.createObject("GameFlowActions").addComponent<Reusable::Actions::GameFlowActions>();
  engine.createObject("SaveSystem").addComponent<Reusable::Save::SaveSystem>();
  engine.createObject("Haptic").addComponent<Reusable::Singleton::Haptic>();
  auto& cfgHolder = engine.createObject("GameConfig").addComponent<GameConfigBehaviour>();
  // The record is a copy. Changing the fixture's config after build() does not reach it.
  cfgHolder.cfg.record = std::make_shared<GameConfig>(config);
  cfgHolder.cfg.path = "records/FixtureGameConfig.json";
  SceneObject& lmObj = engine.createObject("LevelManager");
  auto& creator = lmObj.addComponent<Reusable::Managers::LevelCreator>();
  auto& lm = lmObj.addComponent<Reusable::Managers::LevelManager>();
  lm.levelCreator = &creator;
  auto level0 = std::make_shared<Reusable::DataRecords::LevelType1>();
  level0->levelIndex = 0;
  lm.allLevels.push_back({level0, "records/FixtureLevel0.json"});

  // Camera that turns pointer pixels into world points.
  SceneObject& camObj = engine.createObject("OrtoCam");
  camObj.setPosition(Vec3(0.f, 0.f, -10.f));
  auto& cam = camObj.addComponent<platform::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5.f;

  // The cook: both pans and the meal templates under one parent between them.
  player = &engine.createObject("Player");
  SceneObject& right = engine.createObject("PanRight", player);
  right.setLocalPosition(Vec3(kPanX, 0.f, 0.f));
  addBodyCollider(right, Vec3(1.f, 0.2f, 1.f));
  panRight = &right.addComponent<PanScript>();
  panRight->panHeat = rightPanHeat;
  SceneObject& left = engine.createObject("PanLeft", player);
  left.setLocalPosition(Vec3(-kPanX, 0.f, 0.f));
  addBodyCollider(left, Vec3(1.f, 0.2f, 1.f));
  panLeft = &left.addComponent<PanScript>();
  panLeft->panHeat = leftPanHeat;
  for (PanScript* pan : {panRight, panLeft}) {
    SceneObject& panObj = pan->object();
    pan->needle = &engine.createObject("HeatNeedle", &panObj);
    pan->fireProbe = &engine.createObject("FireProbe", &panObj);
    pan->fireProbe->setLocalPosition(Vec3(0.f, 3.f, 0.f));
  }
  mealsRoot = &engine.createObject("Meals", player);
  // Lifts the meals 0.3 above the pans' origins. Doors and triggers are placed at the same height,
  // so their boxes are centred on the meals while the player stays at y 0.
  mealsRoot->setLocalPosition(Vec3(0.f, 0.3f, 0.f));
  // Both pans receive the kinds in the same order, so an index means the same meal on either side.
  for (int kind = 0; kind < kFixtureMealKinds; ++kind) {
    panRight->rawMealList.emplace_back(makeMealTemplate(kind, true, *mealsRoot));
    panLeft->rawMealList.emplace_back(makeMealTemplate(kind, false, *mealsRoot));
  }

  // One level layout with its finish area and score board.
  layout = &engine.createObject("Level0");
  layout->setActive(false);
  finishArea = &engine.createObject("FinishArea", layout);
  finishArea->setPosition(Vec3(0.f, 0.f, 500.f));
  auto& area = finishArea->addComponent<FinalAreaScript>();
  // Rows run from bottom to top, 6.5 apart, so row 2 sits at a local y of 13.
  // FinalLevel::boardPositionFor() is described with the same spacing; change both together.
  for (int i = 0; i < scoreRows; ++i) {
    SceneObject& row = engine.createObject("ScoreRow" + std::to_string(i), finishArea);
    row.setTag("FinalScore");
    row.setLocalPosition(Vec3(0.f, 6.5f * static_cast<float>(i), 0.f));
    auto& score = row.addComponent<FinalScoreScript>();
    SceneObject& badge = engine.createObject("Status", &row);
    badge.setActive(false);
    score.statusText = &badge.addComponent<platform::TextLabel>();
    score.xText = &engine.createObject("X", &row).addComponent<platform::TextLabel>();
    area.scoreList.emplace_back(row);
    area.scoreListWithLevels.emplace_back(row);
    scoreRowObjects.push_back(&row);
  }
  layout->addComponent<Reusable::Managers::LevelScript>().finishArea = finishArea;

  // The HUD.
  SceneObject& hud = engine.createObject("HUD");
  hud.setScreenSpace(true);
  hud.addComponent<platform::Canvas>();
  statusPanel = &uiObject(engine, "MealStatusPanel", hud, Vec2(0.f, 600.f), Vec2(400.f, 120.f));
  statusLabel = &label(engine, "MealStatusText", *statusPanel);
  heatPanel = &uiObject(engine, "MealHeatStatusPanel", hud, Vec2(-400.f, 0.f), Vec2(80.f, 320.f));
  needle = &uiObject(engine, "MealHeatNeedle", *heatPanel, Vec2(0.f, -140.f), Vec2(60.f, 8.f));
  SceneObject& tutorial = uiObject(engine, "TutorialText", hud, Vec2(0.f, -300.f), Vec2(600.f, 100.f));
  SceneObject& slider = uiObject(engine, "SliderImage", hud, Vec2(0.f, -500.f), Vec2(600.f, 100.f));
  upgradeBar = &uiObject(engine, "UpgradeBar", hud, Vec2(0.f, -800.f), Vec2(900.f, 200.f));
  SceneObject& income =
      uiObject(engine, "IncomeUpgradeButton", *upgradeBar, Vec2(-200.f, 0.f), Vec2(300.f, 180.f));
  SceneObject& bonus =
      uiObject(engine, "BonusUpgradeButton", *upgradeBar, Vec2(200.f, 0.f), Vec2(300.f, 180.f));
  SceneObject& money = uiObject(engine, "MoneyBar", hud, Vec2(300.f, 850.f), Vec2(300.f, 100.f));
  auto& moneyText = label(engine, "MoneyText", money);
  touchImage = &uiObject(engine, "TouchImage", hud, Vec2(0.f), Vec2(0.f));
  // Anchors from 0 to 1 stretch the surface across the whole HUD, which is why its own size can be
  // zero.
  touchImage->setAnchors(Vec2(0.f), Vec2(1.f));
  auto& surface = touchImage->addComponent<platform::TouchSurface>();
  // The surface starts hidden, so a test has to wait until it is shown before its first press.
  touchImage->setActive(false);

  SceneObject& gmObj = engine.createObject("GameManager");
  gm = &gmObj.addComponent<GameManager>();
  gm->OrtoCam = &cam;
  gm->playerParent = player;
  gm->touchImage = touchImage;
  gm->sliderImage = &slider;
  gm->tutorialText = &tutorial;
  gm->panRight = &right;
  gm->panLeft = &left;
  gm->levelList.emplace_back(*layout);
  gm->mealStatusText = statusLabel;
  gm->mealPositiveCookingTextColor = platform::Color(0.2f, 0.9f, 0.2f, 1.f);
  gm->mealNegativeCookingTextColor = platform::Color(0.9f, 0.2f, 0.2f, 1.f);
  gm->mealHeatNeedle = needle;
  gm->mealHeatStatusPanel = heatPanel;
  gm->upgradeBar = upgradeBar;
  gm->incomeUpgradeButton = &income;
  gm->bonusUpgradeButton = &bonus;
  gm->moneyBarUI = &money;
  gm->moneyBarTextUI = &moneyText;
  for (int i = 0; i < kFixtureMealKinds; ++i) {
    MealProgressionInfo info;
    // Names count from one while kinds count from zero: kind 0 is "Meal1" and kind 3 is "Meal4".
    info.mealName = "Meal" + std::to_string(i + 1);
    info.mealResolutionInProgress = Vec2(300.f, 300.f);
    gm->mealProgressionInfoList.push_back(info);
  }
  // Targets are bound by component and method name, so the compiler will not notice a rename; keep
  // these strings in step with GameManager.
  surface.onPress.bindings.push_back({gmObj, "GameManager", "TouchDown"});
  surface.onRelease.bindings.push_back({gmObj, "GameManager", "TouchUp"});
  engine.endLoadBatch();
}

DoorScript& LevelFixture::addDoor(float heat, float z, float x, DoorEffectKind effect) {
  SceneObject& root = engine.createObject("Door");
  root.setPosition(Vec3(x, 0.3f, z));
  // Takes the door script's fields by reference, so one routine can wire either the hot or the
  // cold side.
  auto makeSide = [&](const char* name, const char* tag, platform::ObjectRef& body,
                      platform::ObjectRef& centre, platform::CompRef<platform::TextLabel>& text) {
    SceneObject& side = engine.createObject(name, &root);
    SceneObject& trigger = engine.createObject(std::string(name) + "Trigger", &side);
    trigger.setTag(tag);
    auto& box = trigger.addComponent<platform::BoxCollider>();
    // The box is 1.5 wide around the door's x. With the player at x 0, a door at 1.5 spans 0.75 to
    // 2.25 and covers the right pan, whose collider runs from 1 to 2; a door at 0 lies between the
    // pans and touches neither.
    box.size = Vec3(1.5f, 2.f, 0.2f);
    box.isTrigger = true;
    centre = &engine.createObject(std::string(name) + "Center", &side);
    SceneObject& panel = engine.createObject(std::string(name) + "LabelPanel", &side);
    text = &engine.createObject(std::string(name) + "Label", &panel).addComponent<platform::TextLabel>();
    body = &side;
    side.setActive(false);  // the door script shows the side its value asks for
  };
  // The door script lives on the door's root, a parent of both triggers.
  DoorScript& door = root.addComponent<DoorScript>();
  makeSide("HotDoor", "HotDoor", door.hotDoor, door.hotDoorCenter, door.hotDoorText);
  makeSide("ColdDoor", "ColdDoor", door.coldDoor, door.coldDoorCenter, door.coldDoorText);
  door.heatValue = heat;
  door.heatEffect = effect;
  return door;
}

// The tag also names the object. The box is centred on x 0, so a width of 4 reaches from -2 to 2,
// the outer edges of both pans.
SceneObject& LevelFixture::addTrigger(const std::string& tag, float z, float width) {
  SceneObject& o = engine.createObject(tag + "Trigger");
  o.setTag(tag);
  o.setPosition(Vec3(0.f, 0.3f, z));
  auto& box = o.addComponent<platform::BoxCollider>();
  box.size = Vec3(width, 2.f, 0.2f);
  box.isTrigger = true;
  return o;
}

void LevelFixture::step(int frames) {
  for (int i = 0; i < frames; ++i) engine.step(kDt);
}

void LevelFixture::stepSeconds(float seconds) {
  // Adding a half rounds to the nearest frame: a quotient of 59.99 gives 60 steps, where plain
  // truncation would lose one. Less than half a frame gives no step.
  step(static_cast<int>(seconds / kDt + 0.5f));
}

// Stops after the first frame that puts the player beyond z, so it may overshoot by part of a
// frame. Running out of time is silent; check the position if it matters.
void LevelFixture::runUntilZ(float z, float maxSeconds) {
  const int maxFrames = static_cast<int>(maxSeconds / kDt);
  for (int i = 0; i < maxFrames && player->position().z <= z; ++i) step();
}

// Remembers the position as the starting point for dragBy(), then steps so the event is handled
// before returning.
void LevelFixture::press(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  platform::Input::of(engine).pushPointerDown(x, y);
  step();
}

void LevelFixture::moveTo(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  platform::Input::of(engine).pushPointerMove(x, y);
  step();
}

void LevelFixture::release() {
  platform::Input::of(engine).pushPointerUp();
  step();
}

// Splits dx into equal moves, one per frame: 100 over 4 frames is four moves of 25. moveTo()
// updates the stored position, so the moves add up; zero frames moves nothing.
void LevelFixture::dragBy(float dx, int frames) {
  for (int i = 0; i < frames; ++i) moveTo(pointerX_ + dx / static_cast<float>(frames), pointerY_);
}

// Null before build() and while the manager holds no meal.
SceneObject* LevelFixture::meal() const {
  return gm ? gm->currentMeal.get() : nullptr;
}

MealScript* LevelFixture::mealScript() const {
  SceneObject* m = meal();
  return m ? m->getComponent<MealScript>() : nullptr;
}

// Returns -1 without a meal or its script, which keeps 0 free as a real value.
float LevelFixture::mealValue() const {
  MealScript* m = mealScript();
  return m ? m->GetMealValue() : -1.f;
}

// The fallback 0 is also a possible position, so check meal() first when the difference matters.
float LevelFixture::mealLocalX() const {
  SceneObject* m = meal();
  return m ? m->localPosition().x : 0.f;
}

// Looks at the object itself only; for a pizza or egg pass one of its part children.
platform::MeshRenderer* LevelFixture::rendererOf(SceneObject& o) {
  return o.getComponent<platform::MeshRenderer>();
}

}  // namespace gametest
