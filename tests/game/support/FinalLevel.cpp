/*
 * Extends the plain level of LevelFixture with all that follows the finish line and plays it up to
 * a chosen phase. build() first lets the base fixture create its scene, then moves the finish
 * area, adds its objects and hands them to the FinalAreaScript and the GameManager. After that,
 * startRun() makes the first press, and the runTo methods step frames until flags of the
 * GameManager change. A small component that listens to the level events shows the win panel after
 * a delay. The remaining methods read the scene or prepare parts of it for a test.
 */
#include "game/support/FinalLevel.h"

#include <algorithm>
#include <cmath>

#include "framework/actions/GameFlowActions.h"
#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/CameraFollow.h"
#include "game/run/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/routine/Routines.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "game/support/UiObjects.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace gametest {

// ---- the stand-in win canvas ----------------------------------------------------------------------------

const platform::TypeInfo& ShowOnLevelCompleted::staticType() {
  // Built on the first call and shared by later ones. A new field that should be known to the type
  // system has to be added to this chain.
  static const platform::TypeInfo info = platform::TypeBuilder<ShowOnLevelCompleted>("ShowOnLevelCompleted")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(ShowOnLevelCompleted, target)
                                             .SKILLET_FIELD(ShowOnLevelCompleted, delay)
                                             .build();
  return info;
}

// Without a hub nothing is subscribed, so both counters stay at 0 and the target is never shown.
void ShowOnLevelCompleted::start() {
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance()) {
    hub->onLevelCompleted.add<&ShowOnLevelCompleted::Completed>(*this);
    hub->onLevelFailed.add<&ShowOnLevelCompleted::Failed>(*this);
  }
}

// Undoes the two subscriptions of start(), so the hub keeps no handler bound to a destroyed
// component. A new subscription there needs its removal here.
void ShowOnLevelCompleted::onDestroy() {
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance()) {
    hub->onLevelCompleted.remove<&ShowOnLevelCompleted::Completed>(*this);
    hub->onLevelFailed.remove<&ShowOnLevelCompleted::Failed>(*this);
  }
}

// The count rises at once, while the target appears only after the delay, so a test can see the
// event before the panel. The level type plays no part, and each event starts its own routine.
void ShowOnLevelCompleted::Completed(Reusable::Enumeration::LevelType) {
  ++completions;
  platform::startRoutine(*this, ShowLater());
}

// A failed level is only counted; no panel is shown for it.
void ShowOnLevelCompleted::Failed() { ++failures; }

platform::Routine ShowOnLevelCompleted::ShowLater() {
  // The target is looked at after the wait, so what it refers to at that moment decides, and an
  // empty reference is skipped.
  co_await platform::wait(delay);
  if (target) target->setActive(true);
}

// ---- the level ------------------------------------------------------------------------------------------

namespace {

// Links the material that build() adds to the library with the renderer of each row; both go by
// this name.
constexpr const char* kRowMaterial = "FixtureBoardRow";
constexpr float kBoardZ = 40.f;       // world z of the score board
constexpr float kStackFootZ = 38.f;   // the money stack stands 2 units in front of it
// Has to equal the 6.5 by which LevelFixture::build() spaces the score rows, or colliders would
// overlap or leave gaps.
constexpr float kRowSpacing = 6.5f;
// Lower edge of row 0 in boardPositionFor().
constexpr float kFirstRowY = -0.4f;

/// Collider and renderer of a board row: the row covers one row spacing upwards from its origin.
void makeRowBody(SceneObject& row) {
  row.setTag("FinalScore");
  auto& box = row.addComponent<platform::BoxCollider>();
  // Half a spacing up, the box spans y 0 to 6.5 of the row, so rows one spacing apart meet without
  // a gap.
  box.center = Vec3(0.f, kRowSpacing * 0.5f, 0.f);
  box.size = Vec3(4.f, kRowSpacing, 0.5f);
  auto& r = row.addComponent<platform::MeshRenderer>();
  r.mesh = "cube";
  r.materialName = kRowMaterial;
}

// The position is a world position set after parenting, so the parent must already stand in its
// final place.
SceneObject& makePlate(platform::Engine& e, const std::string& name, SceneObject& parent, Vec3 world, float yaw) {
  SceneObject& plate = e.createObject(name, &parent);
  plate.setPosition(world);
  plate.setEulerAngles(Vec3(0.f, yaw, 0.f));
  for (int kind = 0; kind < kFixtureMealKinds; ++kind) {
    SceneObject& anchor = e.createObject("Anchor" + std::to_string(kind), &plate);
    anchor.setLocalPosition(Vec3(0.f, 0.1f, 0.f));
    // Each kind gets its own yaw and scale, from 20 degrees and 0.5 for kind 0 to 80 degrees and
    // 0.8 for kind 3, so a meal placed on the wrong anchor can be told apart.
    anchor.setLocalEulerAngles(Vec3(0.f, 20.f * static_cast<float>(kind + 1), 0.f));
    anchor.setLocalScale(Vec3(0.5f + 0.1f * static_cast<float>(kind)));
  }
  return plate;
}

// Returns the animator rather than the object, since tests watch the clip; the object is reached
// through it.
platform::Animator& makeDiner(platform::Engine& e, const std::string& name, SceneObject& parent, Vec3 world) {
  SceneObject& diner = e.createObject(name, &parent);
  diner.setPosition(world);
  auto& anim = diner.addComponent<platform::Animator>();
  platform::AnimationClip clap;
  clap.name = "Clap";
  clap.trigger = "clap";
  platform::AnimationTrack track;
  track.relative = true;
  // k0 keeps its default values, so the movement is described by k1 alone: 0.2 up after one
  // second.
  platform::AnimationKey k0, k1;
  k1.time = 1.f;
  k1.position = Vec3(0.f, 0.2f, 0.f);
  track.keys = {k0, k1};
  clap.tracks.push_back(track);
  anim.clips.push_back(clap);
  return anim;
}

}  // namespace

FinalLevel::FinalLevel() = default;

// To be called once, after the knobs are set. f.build() has to run before the rest because it
// creates the finish area, the score rows, the HUD and the GameManager used below.
void FinalLevel::build() {
  platform::Material rowLook(kRowMaterial);
  rowLook.setColor(platform::Material::kBaseColor, platform::Color(0.5f, 0.5f, 0.5f, 1.f));
  platform::MaterialLibrary::of(f.engine).add(rowLook);

  f.build();
  platform::Engine& e = f.engine;
  gm = f.gm;

  // The finish area stands beyond the final service trigger; its rows are the fixture's score rows.
  SceneObject& finish = *f.finishArea;
  // Moves the area from z 500, where the base fixture puts it, before diners, plates and money get
  // world positions under it; a later move would carry them along.
  finish.setPosition(Vec3(0.f, 0.f, kBoardZ));
  area = finish.getComponent<FinalAreaScript>();
  for (SceneObject* row : f.scoreRowObjects) makeRowBody(*row);
  boardRows = f.scoreRowObjects;
  std::vector<int> chefAt = chefRowsAt;
  // Ascending order makes each entry a position in the finished board. For {3, 1}, inserting at 1
  // and then at 3 leaves the chef rows at 1 and 3; the other way round, the row at 3 would be
  // pushed to 4. The knob itself stays unsorted.
  std::sort(chefAt.begin(), chefAt.end());
  for (int at : chefAt) {
    SceneObject& row = e.createObject("ChefRow" + std::to_string(chefRows.size()), &finish);
    makeRowBody(row);
    auto& score = row.addComponent<FinalScoreScript>();
    score.isChefLevelBoard = true;
    score.statusText = &e.createObject("Status", &row).addComponent<platform::TextLabel>();
    score.statusText->text = "Chef";
    // A position beyond the end puts the row on top. Entries must be 0 or more, as only the upper
    // end is limited.
    const auto pos = static_cast<std::size_t>(std::min<int>(at, static_cast<int>(boardRows.size())));
    // The same insertion is made in boardRows, so an index means the same row in both lists.
    // scoreList is left alone and holds score rows only.
    area->scoreListWithLevels.insert(area->scoreListWithLevels.begin() + static_cast<std::ptrdiff_t>(pos), row);
    boardRows.insert(boardRows.begin() + static_cast<std::ptrdiff_t>(pos), &row);
    chefRows.push_back(&row);
  }
  area->GradientColors = gradient;
  area->ChefLevelColors = chefColors;

  // Diners and plates; the left plate is turned so that local and world angles differ.
  plateRight = &makePlate(e, "PlateRight", finish, Vec3(2.5f, 1.f, 20.f), 0.f);
  plateLeft = &makePlate(e, "PlateLeft", finish, Vec3(-2.5f, 1.f, 20.f), 90.f);
  dinerRight = &makeDiner(e, "DinerRight", finish, Vec3(3.5f, 0.f, 22.f));
  dinerLeft = &makeDiner(e, "DinerLeft", finish, Vec3(-3.5f, 0.f, 22.f));
  area->plateRight = plateRight;
  area->plateLeft = plateLeft;
  area->fatManRight = &dinerRight->object();
  area->fatManLeft = &dinerLeft->object();

  // The money piece (foot of the stack) and the camera that watches it.
  moneyPrefab = &e.createObject("MoneyPiece", &finish);
  moneyPrefab->setPosition(Vec3(0.f, 0.f, kStackFootZ));
  moneyPrefab->setLocalScale(Vec3(1.f, 0.3f, 1.f));
  moneyPrefab->addComponent<platform::MeshRenderer>().mesh = "cube";
  // Inactive and a child of the finish area, the template is left out by moneyPieces(), which
  // counts active root objects.
  moneyPrefab->setActive(false);
  area->moneyPrefab = moneyPrefab;
  SceneObject& cam = e.createObject("MoneyCam");
  cam.setPosition(Vec3(0.f, 3.f, 30.f));
  moneyCam = &cam.addComponent<platform::VirtualCamera>();
  moneyFollow = &cam.addComponent<CameraFollow>();
  // The camera starts out following the foot of the stack.
  moneyFollow->FollowObject = moneyPrefab;
  area->vcamMoney = moneyCam;
  winParticle = &e.createObject("WinParticle", &finish);
  winParticle->setActive(false);
  area->winParticle = winParticle;

  // HUD additions: heat panels, bonus count panel, the win panel with the unlock display.
  SceneObject& hud = *e.find("HUD");
  leftHeatPanel = &uiObject(e, "PanLeftHeatPanel", hud, Vec2(-450.f, 300.f), Vec2(80.f, 300.f));
  rightHeatPanel = &uiObject(e, "PanRightHeatPanel", hud, Vec2(450.f, 300.f), Vec2(80.f, 300.f));
  SceneObject& bonusPanel = uiObject(e, "BonusCountPanel", hud, Vec2(0.f, 500.f), Vec2(200.f, 100.f));
  // The panel is active but invisible at scale 0, so showing it is a matter of scaling it up.
  bonusPanel.setLocalScale(Vec3(0.f));
  bonusCountText = &uiObject(e, "BonusCountText", bonusPanel, Vec2(0.f), Vec2(200.f, 100.f))
                        .addComponent<platform::TextLabel>();
  sliderImage = gm->sliderImage.get();
  // The money flight: an icon template at the screen's centre and the marker at the money bar.
  SceneObject& icon = uiObject(e, "MoneyIcon", hud, Vec2(0.f, 0.f), Vec2(60.f, 60.f));
  icon.setActive(false);
  SceneObject& iconTarget = uiObject(e, "MoneyIconTarget", hud, Vec2(300.f, 850.f), Vec2(60.f, 60.f));
  iconTarget.setLocalScale(Vec3(0.5f));
  gm->moneyInstantiateRefUI = &icon;
  gm->moneyInstantiateTargetUI = &iconTarget;

  winPanel = &uiObject(e, "WinPanel", hud, Vec2(0.f), Vec2(900.f, 1200.f));
  winPanel->addComponent<platform::Image>();
  progressionImage = &uiObject(e, "ProgressionImage", *winPanel, Vec2(0.f, 200.f), Vec2(300.f, 300.f))
                          .addComponent<platform::Image>();
  auto& ghost = uiObject(e, "ProgressionGhost", *winPanel, Vec2(0.f, 200.f), Vec2(300.f, 300.f))
                    .addComponent<platform::Image>();
  progressionText = &uiObject(e, "ProgressionText", *winPanel, Vec2(0.f, 0.f), Vec2(300.f, 100.f))
                         .addComponent<platform::TextLabel>();
  nextButton = &uiObject(e, "NextButton", *winPanel, Vec2(0.f, -400.f), Vec2(400.f, 150.f));
  nextButton->setActive(false);
  newMealText = &uiObject(e, "NewMealText", *winPanel, Vec2(0.f, 450.f), Vec2(600.f, 100.f));
  // This label and the meal name below start both inactive and at scale 0; they become visible
  // only when both are changed.
  newMealText->setLocalScale(Vec3(0.f));
  newMealText->setActive(false);
  mealNameText = &uiObject(e, "MealNameText", *winPanel, Vec2(0.f, 350.f), Vec2(600.f, 100.f));
  mealNameText->addComponent<platform::TextLabel>();
  mealNameText->setLocalScale(Vec3(0.f));
  mealNameText->setActive(false);
  winPanel->setActive(false);
  SceneObject& canvas = e.createObject("WinCanvasStandIn");
  winShower = &canvas.addComponent<ShowOnLevelCompleted>();
  winShower->target = winPanel;

  gm->panLeftHeatPanel = leftHeatPanel;
  gm->panRightHeatPanel = rightHeatPanel;
  gm->bonusMealCountText = bonusCountText;
  gm->WinPanel = winPanel;
  gm->progressionImage = progressionImage;
  gm->progressionImageBackground = &ghost;
  gm->progressionText = progressionText;
  gm->nextButton = nextButton;
  gm->newMealText = newMealText;
  gm->mealNameText = mealNameText;
  gm->currentFinalArea = &finish;  // the level start sets it again from the layout

  // With the default knobs the runner meets the triggers at z 6, 12 and 15, ahead of the plates at
  // 20 and the board at 40. The knobs are read here, so changing them later moves nothing.
  f.addTrigger("Finish", finishZ);
  f.addTrigger("FinalDepositedService", depositedServiceZ);
  f.addTrigger("FinalServiceArea", serviceZ);
}

void FinalLevel::startRun() {
  // The base fixture leaves the touch surface inactive, so a press in the first frame would find
  // nothing to land on.
  f.stepSeconds(0.3f);
  f.press(540.f);
}

// The result of stepUntil() is dropped: if the trigger is not met within 30 seconds this returns
// quietly, and the caller has to check the flag.
void FinalLevel::runToFinalGame() { stepUntil([this] { return gm->isFinalGameStarted; }); }

void FinalLevel::runToService() {
  // The final game ends when the final service begins.
  bool inFinalGame = false;
  // The flag is false before the final game as well as after it, so the loop must first have seen
  // it true. Calling this before or during the final game works; called after its end, it would
  // step until the time limit.
  stepUntil([&] {
    inFinalGame = inFinalGame || gm->isFinalGameStarted;
    return inFinalGame && !gm->isFinalGameStarted;
  });
}

// Recognises pieces by name among the root objects, so a piece given a parent or another name is
// not counted.
int FinalLevel::moneyPieces() const {
  int n = 0;
  for (SceneObject* o : f.engine.roots())
    if (o->name() == "MoneyPiece" && o->activeSelf()) ++n;
  return n;
}

FinalScoreScript* FinalLevel::scoreOf(SceneObject& row) const { return row.getComponent<FinalScoreScript>(); }

platform::MeshRenderer* FinalLevel::rendererOf(SceneObject& row) const {
  return row.getComponent<platform::MeshRenderer>();
}

SceneObject& FinalLevel::addDepositedPlate(float z) {
  platform::Engine& e = f.engine;
  SceneObject& plate = e.createObject("DepositedPlate" + std::to_string(gm->depositedPlateList.size()));
  // Stands at x 6, to the side of the track's middle, with no parent. The list size in its name
  // numbers plates in the order they were added.
  plate.setPosition(Vec3(6.f, 0.f, z));
  SceneObject& meal = e.createObject("PlatedMeal", &plate);
  meal.setLocalPosition(Vec3(0.f, 0.2f, 0.f));
  gm->depositedPlateList.emplace_back(plate);
  return plate;
}

// For 20 units there are 10 pieces and the top one stands at 1.3 x 9 = 11.7; (11.7 + 0.4) / 6.5 is
// about 1.86, so row 1 is reached. Two units make one piece, so an odd unit is dropped, and 0 or 1
// units give -1. The result is not limited to the rows that exist.
int FinalLevel::boardPositionFor(int units) {
  const int pieces = units / 2;
  if (pieces <= 0) return -1;
  const float top = 1.3f * static_cast<float>(pieces - 1);
  return static_cast<int>(std::floor((top - kFirstRowY) / kRowSpacing));
}

}  // namespace gametest
