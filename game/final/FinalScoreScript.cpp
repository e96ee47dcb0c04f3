/*
 * Gives a score board row its look: the badge is settled on waking, and a paint sets the colour
 * first and then, on a score row, the number. The badge's text and its showing are left to
 * GameManager, which writes statusText directly.
 */
#include "game/final/FinalScoreScript.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

namespace {
constexpr float kFontShrink = 0.9f;  // every paint of a score row makes its number 10 % smaller
constexpr int kScorePerRow = 10;     // row value 3 reads "30"
}  // namespace

const platform::TypeInfo& FinalScoreScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<FinalScoreScript>("FinalScoreScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(FinalScoreScript, xText)
                                             .SKILLET_FIELD(FinalScoreScript, statusText)
                                             .SKILLET_FIELD(FinalScoreScript, isChefLevelBoard)
                                             .SKILLET_FIELD(FinalScoreScript, rowHeight)
                                             .build();
  return info;
}

void FinalScoreScript::awake() {
  // Must run before ApplyStoredHighScoreMark shows the best row's badge, or it would hide that
  // badge again.
  if (!isChefLevelBoard && statusText) statusText->object().setActive(false);
}

void FinalScoreScript::SetScoreInfo(platform::Color clr, int value) {
  // A row without a renderer has nothing to colour; the content check reports such rows.
  if (auto* renderer = object().getComponent<platform::MeshRenderer>())
    renderer->material().setColor(platform::Material::kBaseColor, clr);
  // Leaves after the colouring, so a chef-level row is still painted but needs no xText and draws
  // no warning.
  if (isChefLevelBoard) return;
  if (!xText) {
    platform::log::warning("FinalScoreScript " + object().path() + ": xText is not set");
    return;
  }
  // Shrinks the current size, not a stored original, so repeated paints compound: 40 becomes 36,
  // then 32.4.
  xText->fontSize *= kFontShrink;
  xText->text = std::to_string(value * kScorePerRow);
}
