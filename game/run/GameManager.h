#pragma once
// The run controller: one per level scene, on the scene object named "GameManager". It owns the level's
// play state: the meal in the pans, the run and final-game flags, the stacks of the final game and the
// plates deposited on the way. Its operations are split by concern, one source file each:
//   run                      game/run/GameManagerRun.cpp
//   deposit and plating      game/serving/DepositPart.cpp (a part of its own, behind RunDeposit)
//   serving feedback         game/serving/GameManagerServing.cpp
//   upgrades and wallet      game/serving/UpgradesPart.cpp (a part of its own, behind RunWallet)
//   fork hand                game/serving/GameManagerForkHand.cpp
//   final game and service   game/final/FinalGame.cpp, FinalService.cpp (a part of its own, behind RunFinal)
//   outcome                  game/final/OutcomePart.cpp (a part of its own, behind RunOutcome)
//   score, level result      game/final/GameManagerScore.cpp, GameManagerOutcome.cpp
// The field table (and the operations callable from content) is in game/run/GameManager.cpp.
// The run reaches the other concerns only through the parts the controller owns (game/run/RunParts.h):
// deposit(), wallet(), finalGame() and outcome(); their implementations live in game/serving/ and
// game/final/.
#include <memory>
#include <string>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "game/run/CookingRules.h"
#include "game/run/MealProgressionInfo.h"
#include "game/run/MealType.h"
#include "game/run/RunParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tweens.h"

namespace platform {
class Camera;
class TextLabel;
class Image;
class Button;
class SceneObject;
}  // namespace platform

class PanScript;
class MealScript;

class GameManager : public platform::Component {
  SKILLET_COMPONENT(GameManager)
 public:
  GameManager();
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // ======== parts (one per concern the run reaches) ========
  RunDeposit& deposit() { return *depositPart; }
  RunWallet& wallet() { return *walletPart; }
  RunFinal& finalGame() { return *finalPart; }
  RunOutcome& outcome() { return *outcomePart; }

  // ======== fields (edited in the level, or run state); Color/Vec defaults are zero ========

  // Input and forward motion.
  platform::CompRef<platform::Camera> OrtoCam;  ///< orthographic camera for pointer -> world point
  platform::Vec3 firstPos{0, 0, 0};             ///< pointer world point at the previous frame (or the press)
  platform::Vec3 lastPos{0, 0, 0};              ///< pointer world point of this frame
  platform::Vec3 diff{0, 0, 0};                 ///< lastPos - firstPos; only x is used
  platform::ObjectRef playerParent;             ///< root of the cook and both pans, moved along world Z
  platform::ObjectRef touchImage;               ///< the touch surface, activated 0.25 s after level start
  bool isTouchable = true;                      ///< while true the first press starts the run
  bool isGameStarted = false;                   ///< the run is under way
  bool isTouched = false;                       ///< the pointer is held down
  platform::ObjectRef sliderImage;              ///< swipe hint
  platform::ObjectRef tutorialText;             ///< tutorial caption
  bool isFinalGameStarted = false;              ///< the final game is under way
  bool oneTimeMoveControl = true;               ///< false while a final-game toss is in flight

  // Pans and the meal in play.
  platform::ObjectRef panRight;                ///< right pan (positive world X), with a PanScript
  platform::ObjectRef panLeft;                 ///< left pan (negative world X), with a PanScript
  platform::ObjectRef currentMeal;             ///< the meal in the pans, or none between deposit and new meal
  int currentMealIndex = 0;                    ///< MealType number of this level's meal kind
  bool cpiScene = false;                       ///< fixed-meal variant: kind from currentMealType
  MealType currentMealType = MealType::steak;  ///< meal kind when cpiScene is set
  int finalMealCount = 0;                      ///< final-game meals when cpiScene is set
  std::vector<platform::ObjectRef> levelList;  ///< one layout per level index
  platform::ObjectRef currentFinalArea;        ///< finish area of the active layout

  // Status label and gauges.
  platform::CompRef<platform::TextLabel> mealStatusText;  ///< doneness label; its parent panel shows/hides it
  platform::Vec3 mealStatusTextScaleTemp{0, 0, 0};  ///< edited scale of that panel, saved at level start
  Doneness shownDoneness = Doneness::Unknown;       ///< what the label says (set with its text)
  platform::Color mealPositiveCookingTextColor{};   ///< label colour for a cooked meal
  platform::Color mealNegativeCookingTextColor{};   ///< label colour for a raw or burnt meal
  platform::ObjectRef mealHeatNeedle;               ///< local Y -140 (value 0) .. +140 (mealMaxValue)
  platform::ObjectRef mealHeatStatusPanel;          ///< gauge panel, pulsed at doors
  platform::ObjectRef panRightHeatPanel;
  platform::ObjectRef panLeftHeatPanel;
  platform::CompRef<platform::TextLabel> bonusMealCountText;

  // Upgrades.
  platform::ObjectRef upgradeBar;
  platform::ObjectRef incomeUpgradeButton;
  platform::CompRef<platform::Button> incomeUpgradeButtonClicker;
  platform::CompRef<platform::Image> incomeImage;
  platform::CompRef<platform::TextLabel> incomeUpgradeLevelText;
  platform::CompRef<platform::TextLabel> incomeUpgradeCostText;
  platform::ObjectRef bonusUpgradeButton;
  platform::CompRef<platform::Button> bonusUpgradeButtonClicker;
  platform::CompRef<platform::Image> bonusImage;
  platform::CompRef<platform::TextLabel> bonusUpgradeLevelText;
  platform::CompRef<platform::TextLabel> bonusUpgradeCostText;
  platform::Vec3 incomeButtonScaleTemp{0, 0, 0};
  platform::Vec3 bonusButtonScaleTemp{0, 0, 0};
  platform::PictureRef incomeBackColored;
  platform::PictureRef incomeBackGray;
  platform::PictureRef incomeImageColored;
  platform::PictureRef incomeImageGray;
  platform::PictureRef bonusBackColored;
  platform::PictureRef bonusBackGray;
  platform::PictureRef bonusImageColored;
  platform::PictureRef bonusImageGray;
  int incomeUpgradeLevel = 0;
  int incomeUpgradeCost = 0;
  int bonusUpgradeLevel = 0;
  int bonusUpgradeCost = 0;
  int cookedMealMoneyValue = 0;       ///< money per cooked meal
  int rawAndBurntMealMoneyValue = 0;  ///< money per raw or burnt meal
  int bonusMealCount = 0;             ///< bonus meals of the final game
  /// The two prices as the last upgrade refresh set them.
  MealPrices currentPrices() const { return {cookedMealMoneyValue, rawAndBurntMealMoneyValue}; }

  // Money and serving feedback.
  int collectedMoneyInLevel = 0;  ///< units of money earned in this level
  platform::ObjectRef moneyBarUI;
  platform::ObjectRef moneyInstantiateRefUI;              ///< template and start point of a flying money icon
  platform::ObjectRef moneyInstantiateTargetUI;           ///< end point of the flight, at the money bar
  platform::CompRef<platform::TextLabel> moneyBarTextUI;  ///< the wallet, rewritten every frame
  platform::CompRef<platform::TextLabel> servingMealStatusText;
  platform::CompRef<platform::TextLabel> servingMealMoneyValueText;
  int servedMealCount = 0;        ///< meals plated at the deposits of this level
  int cookedServedMealCount = 0;  ///< of those, the ones served cooked (a label that pays as cooked)

  // Final game.
  std::vector<platform::ObjectRef> RightMealList;       ///< right pan's stack, bottom first
  std::vector<platform::ObjectRef> LeftMealList;        ///< left pan's stack, bottom first
  std::vector<platform::ObjectRef> depositedPlateList;  ///< plates deposited during the run, in order

  // Unlock progression.
  std::vector<MealProgressionInfo> mealProgressionInfoList;
  platform::ObjectRef WinPanel;  ///< the win panel (has an Image)
  int progressionValue = 0;      ///< unlock progress, percent 0..100
  platform::ObjectRef nextButton;
  platform::CompRef<platform::Image> progressionImage;
  platform::CompRef<platform::Image> progressionImageBackground;
  platform::CompRef<platform::TextLabel> progressionText;
  int progressionImageIndex = 0;  ///< current entry of mealProgressionInfoList
  bool isFull = false;
  bool isEnteredProgression = false;
  platform::ObjectRef newMealText;
  platform::ObjectRef mealNameText;

  // Level result on the win panel.
  platform::CompRef<platform::TextLabel> levelEarningsText;  ///< "EARNED $612": the level's money
  platform::CompRef<platform::TextLabel>
      walletResultText;                                    ///< "WALLET $1480": stored money, flights included
  platform::CompRef<platform::TextLabel> resultTitleText;  ///< the win title, chosen by the stars earned
  std::vector<std::string> resultTitles;                   ///< titles for 1, 2, 3 stars (bottom first)
  std::vector<platform::CompRef<platform::Image>> resultStars;  ///< the stars, left to right
  platform::PictureRef starEarnedPicture;
  platform::PictureRef starMissedPicture;
  int resultStarCount = 0;  ///< stars of the level, set when it is won

  // ======== operations ========

  // ---- run ----
  void awake() override;   ///< sets the tween pool to 1200 and cancels every running tween
  void start() override;   ///< the level start
  void update() override;  ///< wallet label, forward motion, doneness label, swipes; final-game branch
  /// Press on the touch surface: the first press starts the run; every press resets the swipe point.
  void TouchDown();
  /// Release on the touch surface.
  void TouchUp();
  /// Drops a new raw meal of the level's kind into a random pan; returns the new meal (or nullptr when
  /// the pans have no template for the kind).
  platform::SceneObject* CreateRawMeal();
  /// A "DepositNewMeal" trigger was met: the next raw meal drops in and the status label comes back.
  void SetNewRawMealToCurrentMeal();
  /// Tosses the meal into the other pan; the sign of xPos is the direction (positive: left -> right).
  /// Refused while any tween runs on the meal.
  void MoveMeal(float xPos);
  /// Moves the meal heat needle to the meal's cooking value (-140 with no meal) over 0.1 s.
  void SetMealNeedle();
  /// The pointer's world point through OrtoCam (depth 0); (0,0,0) with no camera.
  platform::Vec3 PointerWorldPoint() const;

  // ---- serving feedback ----
  /// Rising doneness and money texts after the meal landed on its plate; starts the money flight.
  void OpenStatusAndMoneyText();
  /// Money flight of `count` units into the wallet (a timed routine owned by this component).
  platform::Routine CreateMoney(int count);
  /// The level goes (next level, restart, quit) while icons are still flying: their units go into the
  /// wallet now, so money the player earned is never lost with the scene.
  void onDestroy() override;
  void onApplicationQuit() override;
  /// Going to the background: the units still flying go into the wallet before the store is committed
  /// (a phone may kill the app there); coming back, the flight goes on paying them one icon at a time.
  void onApplicationPause(bool paused) override;

  // ---- upgrades (the wallet part's, callable from content) ----
  /// Reads both upgrade levels and refreshes costs, money values, bonus meal count and buttons.
  void GetUpgradeInfos();
  /// Press action of the income upgrade button.
  void IncomeUpgradeButtonEvent();
  /// Press action of the bonus upgrade button.
  void BonusUpgradeButtonEvent();
  /// Resets every stored economy key except "highScore".
  void DeleteEconomyPlayerPrefs();

  // ---- fork hand ----
  /// A fork hand stole a meal (already removed from its stack): one bonus meal less.
  void MealStoleByHand();

  // ---- score ----
  /// Marks the stored best row "High Score!" (level start); a row past the board is a warning.
  void ApplyStoredHighScoreMark();
  /// Money stack before the score board, score row and high score (a timed routine of this component).
  platform::Routine FinalMoneyAndScore();

  // ---- outcome ----
  /// The level is won (the outcome part's, callable from content). A completion by something other than
  /// Success (the developer key N) stops the run's play as a win does, and the win panel still gets its
  /// result, its unlock progress and, when that is over, its next button.
  void Success();
  /// The level is lost.
  void Fail();
  /// Delayed call "ShowNextButton": the unlock display is over.
  void ShowNextButton();
  /// Stars a level earns for its deposits: 3 when every plated meal was served cooked, 2 when at least
  /// half were, 1 otherwise; a level with no deposits earns 3.
  static int StarsForServedMeals(int served, int cooked);
  /// Writes the level's earnings, the wallet, the graded stars and title onto the win panel.
  void ShowLevelResult();
  /// The win display has started: the level is completed and its play is over.
  bool levelCompleted() const { return outcomePart->Completed(); }

 private:
  // ---- run ----
  void OpenTouchAction();  ///< delayed call "OpenTouchAction": activates the touch surface
  /// The hub's level completion, handed to the outcome part.
  void OnLevelCompleted(Reusable::Enumeration::LevelType type);
  void SetMealStatus();  ///< doneness label of the meal in play
  /// This level's meal kind, or 0 when the pans have no template for the stored kind.
  int CheckedMealIndex(int index) const;
  platform::ObjectRef mealInTargetPan;           ///< target pan's template during a toss
  static constexpr float kTossLegTime = 0.125f;  ///< seconds per leg of a toss
  /// Scale the status label's panel rests at (the edited scale from the first press, the new-meal scale
  /// after a deposit): a pulse grows it from there and brings it back there, however often it changes.
  platform::Vec3 statusRestScale{1, 1, 1};
  platform::Tween statusPulse;  ///< the status label's running pulse

  // ---- parts ----
  std::unique_ptr<RunDeposit> depositPart;
  std::unique_ptr<RunWallet> walletPart;
  std::unique_ptr<RunFinal> finalPart;
  std::unique_ptr<RunOutcome> outcomePart;

  // ---- serving feedback ----
  /// Rise, fade in, hold, fade out and reset of one serving text; `posTemp` keeps its start position.
  void RiseServingText(platform::TextLabel& text, platform::Vec2& posTemp);
  platform::Vec2 servingMealStatusTextPosTemp{0, 0};      ///< start position of the rising doneness text
  platform::Vec2 servingMealMoneyValueTextPosTemp{0, 0};  ///< start position of the rising money text
  /// Units of money paid by a flight that have not reached the wallet yet.
  int moneyInFlight = 0;
  /// Of those, the units put into the wallet when the app went to the background (taken back on return).
  int moneySettledOnPause = 0;
  /// Puts the units still in flight into the stored "money" at once.
  void SettleMoneyInFlight();

  // ---- fork hand ----

  // ---- score ----
  /// Judges the row the money stack reached (nullptr: none) and ends the level on every path.
  platform::Routine JudgeReachedRow(platform::SceneObject* reached);
};
