#pragma once
// The opening of an end-of-level panel, played every time the panel becomes active: its pictures and
// texts grow from initialScaleAmount x their authored scale back to it while fading in to their own
// authored alpha, the background fades in, the next button is hidden, and the background only catches
// touches again once the opening (openTime seconds) is over. The authored state is recorded once, the
// first time the panel becomes active, so every opening starts from it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Reusable::UI {

class PanelBehaviour : public platform::Component {
  SKILLET_COMPONENT(PanelBehaviour)
 public:
  std::vector<platform::CompRef<platform::Image>> images;     ///< pictures to animate
  std::vector<platform::CompRef<platform::TextLabel>> texts;  ///< texts to animate
  platform::CompRef<platform::Image> panel;                   ///< the background
  std::vector<platform::Vec3> initialScales;  ///< authored local scale per element: images, then texts
  std::vector<float> initialAlphas;           ///< authored colour alpha per element, same order
  float panelAlpha = 1.f;                     ///< authored alpha of the background
  float openTime = 0.5f;                      ///< seconds the opening lasts
  float initialScaleAmount = 0.5f;            ///< scale factor at the start of the opening
  platform::ObjectRef NextBtn;                ///< the panel's next button, hidden by the opening

  void awake() override;
  void onEnable() override;

  void OpenPanel();
  /// Puts every element into its starting state (faded out, shrunk).
  void ScaleAndAlphaChange();
  /// Starts the opening tweens.
  void OpenTweens();

 private:
  void SaveInitialStatus();
  int elementCount() const { return static_cast<int>(images.size() + texts.size()); }
  /// The scene object of element i of the combined list (images first), or nullptr when it is gone.
  platform::SceneObject* elementObject(int i) const;
  float elementAlpha(int i) const;
  void setElementAlpha(int i, float alpha) const;

  /// The tweens of the last opening. A reopening cancels them first, so an opening cut short by the
  /// panel being hidden cannot hand the touches back early. A copied panel starts with none.
  struct OpeningTweens {
    std::vector<platform::Tween> tweens;
    OpeningTweens() = default;
    OpeningTweens(const OpeningTweens&) {}
    OpeningTweens& operator=(const OpeningTweens&) = delete;
  };
  OpeningTweens opening_;
};

}  // namespace Reusable::UI
