/*
 * Shows how done a meal is on a panel that moves into view. awake() binds the component to its own
 * object and looks up the run controller, which supplies the two text colours.
 * ActivateCookingLevelPanel() then turns a cooking value into a word and starts a chain of tweens,
 * each begun by the completion of the one before.
 */
#include "game/serving/CookingLevelPanelScript.h"

#include "game/run/CookingRules.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace {
constexpr float kSlideLeft = 8.f;  // world units
constexpr float kSlideLeftTime = 0.4f;
constexpr float kDrop = 1.f;
constexpr float kDropTime = 0.2f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseTime = 0.1f;
}  // namespace

const platform::TypeInfo& CookingLevelPanelScript::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<CookingLevelPanelScript>("CookingLevelPanelScript")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(CookingLevelPanelScript, gameManScr)
          .SKILLET_FIELD(CookingLevelPanelScript, cookingLevelPanel)
          .SKILLET_FIELD(CookingLevelPanelScript, cookingLevelText)
          .build();
  return info;
}

void CookingLevelPanelScript::awake() {
  cookingLevelPanel = &object();
  if (platform::SceneObject* gm = object().engine().find("GameManager"))
    gameManScr = gm->getComponent<GameManager>();
  if (!gameManScr)
    platform::log::warning("CookingLevelPanelScript " + object().path() +
                           ": no GameManager object in the scene");
}

void CookingLevelPanelScript::ActivateCookingLevelPanel(float mealValue) {
  if (!cookingLevelPanel) return;
  platform::SceneObject& panel = *cookingLevelPanel;
  platform::Tweens& tweens = platform::Tweens::get();
  // A call made during the slide returns before it touches the text, so the word on show stays
  // that of the earlier call.
  if (tweens.isTweening(panel)) return;

  const auto* b = GameConfigBehaviour::Instance();
  GameManager* gm = gameManScr.get();
  platform::TextLabel* text = cookingLevelText.get();
  // All four are needed to name the doneness; if one is missing the old text stays and the panel
  // moves regardless.
  if (b && b->cfg && gm && text) {
    // Between the bands the text and colour stay as they were; the panel still slides in.
    const PanelDoneness d = panelDonenessOf(*b->cfg, mealValue);
    if (d != PanelDoneness::Unknown) {
      text->color = isBad(d) ? gm->mealNegativeCookingTextColor : gm->mealPositiveCookingTextColor;
      text->setText(panelWord(d));
    }
  }

  panel.setActive(true);
  platform::ObjectRef ref(panel);
  // Targets are relative to where the panel stands: from x 10 it slides to 2. The drop starts at
  // 0.4 s and the pulse at 0.6 s; the handle is tested at both points because the panel may be
  // gone by then.
  tweens.moveX(panel, panel.position().x - kSlideLeft, kSlideLeftTime).onComplete([ref] {
    if (!ref) return;
    platform::Tweens::get()
        .moveY(*ref, ref->position().y - kDrop, kDropTime)
        .ease(platform::Ease::InBack)
        .onComplete([ref] {
          if (!ref) return;
          platform::Tweens::get().scaleTo(*ref, ref->localScale() * kPulseScale, kPulseTime).pingPong(1);
        });
  });
}
