/*
 * Plays the opening animation of a panel each time it is enabled. Images and texts are treated as
 * one combined list, images first, and the recorded scales and alphas use the same index. Awake
 * records the authored look, after which each opening hides the elements, shrinks them and starts
 * tweens back to the recorded values. The recording must come before the first opening, or the
 * shrunken, transparent state would be taken for the authored one. The tween handles are kept so
 * that the next opening can cancel them.
 */
#include "framework/ui/PanelBehaviour.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace Reusable::UI {

const platform::TypeInfo& PanelBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<PanelBehaviour>("PanelBehaviour")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(PanelBehaviour, images)
                                             .SKILLET_FIELD(PanelBehaviour, texts)
                                             .SKILLET_FIELD(PanelBehaviour, panel)
                                             .SKILLET_FIELD(PanelBehaviour, initialScales)
                                             .SKILLET_FIELD(PanelBehaviour, initialAlphas)
                                             .SKILLET_FIELD(PanelBehaviour, panelAlpha)
                                             .SKILLET_FIELD(PanelBehaviour, openTime)
                                             .SKILLET_FIELD(PanelBehaviour, initialScaleAmount)
                                             .SKILLET_FIELD(PanelBehaviour, NextBtn)
                                             .op("OpenPanel", &PanelBehaviour::OpenPanel)
                                             .op("ScaleAndAlphaChange", &PanelBehaviour::ScaleAndAlphaChange)
                                             .op("OpenTweens", &PanelBehaviour::OpenTweens)
                                             .build();
  return info;
}

void PanelBehaviour::awake() {
  SaveInitialStatus();
  // Two tweens per element and one for the background.
  opening_.tweens.reserve(static_cast<std::size_t>(elementCount()) * 2 + 1);
}

void PanelBehaviour::onEnable() { OpenPanel(); }

// Index i must lie in 0 to elementCount() - 1, as the lists are not bounds-checked. With 2 images,
// i = 3 means texts[1].
platform::SceneObject* PanelBehaviour::elementObject(int i) const {
  const int n = static_cast<int>(images.size());
  if (i < n) {
    const platform::Image* img = images[static_cast<std::size_t>(i)].get();
    return img ? &img->object() : nullptr;
  }
  const platform::TextLabel* t = texts[static_cast<std::size_t>(i - n)].get();
  return t ? &t->object() : nullptr;
}

// An element that is gone reports 1, the same neutral value SaveInitialStatus fills in.
float PanelBehaviour::elementAlpha(int i) const {
  const int n = static_cast<int>(images.size());
  if (i < n) {
    const platform::Image* img = images[static_cast<std::size_t>(i)].get();
    return img ? img->color.a : 1.f;
  }
  const platform::TextLabel* t = texts[static_cast<std::size_t>(i - n)].get();
  return t ? t->color.a : 1.f;
}

void PanelBehaviour::setElementAlpha(int i, float alpha) const {
  const int n = static_cast<int>(images.size());
  if (i < n) {
    if (platform::Image* img = images[static_cast<std::size_t>(i)].get()) img->setAlpha(alpha);
  } else if (platform::TextLabel* t = texts[static_cast<std::size_t>(i - n)].get()) {
    t->setAlpha(alpha);
  }
}

void PanelBehaviour::SaveInitialStatus() {
  const int count = elementCount();
  // Sized for every element and preset to neutral values, so a missing element still occupies its
  // slot and the later indices keep matching.
  initialScales.assign(static_cast<std::size_t>(count), platform::Vec3(1.f));
  initialAlphas.assign(static_cast<std::size_t>(count), 1.f);
  for (int i = 0; i < count; ++i) {
    if (const platform::SceneObject* o = elementObject(i)) initialScales[static_cast<std::size_t>(i)] = o->localScale();
    initialAlphas[static_cast<std::size_t>(i)] = elementAlpha(i);
  }
  if (const platform::Image* bg = panel.get()) panelAlpha = bg->color.a;
}

// The order matters: touches are turned off first, then the starting state is set, and only then
// do the tweens start, since the scale tween is given just its end value. Nothing in this class
// shows the next button again.
void PanelBehaviour::OpenPanel() {
  if (platform::SceneObject* next = NextBtn.get()) next->setActive(false);
  if (platform::Image* bg = panel.get()) bg->catchesTouches = false;
  ScaleAndAlphaChange();
  OpenTweens();
}

void PanelBehaviour::ScaleAndAlphaChange() {
  if (platform::Image* bg = panel.get()) bg->setAlpha(0.f);
  // The recorded lists may be shorter than the elements if the lists were edited after recording.
  const int count = std::min(elementCount(), static_cast<int>(std::min(initialScales.size(), initialAlphas.size())));
  for (int i = 0; i < count; ++i) {
    // Computed from the recorded scale, not the current one, so repeated openings do not compound:
    // an authored scale of 1 starts at 0.5 each time, never at 0.25.
    if (platform::SceneObject* o = elementObject(i))
      o->setLocalScale(initialScales[static_cast<std::size_t>(i)] * initialScaleAmount);
    setElementAlpha(i, 0.f);
  }
}

void PanelBehaviour::OpenTweens() {
  // Cancelling has to come before clearing, because afterwards the handles to the running tweens
  // are lost and the old ones would compete with the new.
  for (platform::Tween& t : opening_.tweens) t.cancel();
  opening_.tweens.clear();
  platform::Tweens& tweens = platform::Tweens::of(object().engine());

  const int nImages = static_cast<int>(images.size());
  const int count = std::min(elementCount(), static_cast<int>(std::min(initialScales.size(), initialAlphas.size())));
  for (int i = 0; i < count; ++i) {
    platform::SceneObject* o = elementObject(i);
    // A gone element is skipped without closing the gap, so k still selects the right recorded
    // scale and alpha for those after it.
    if (!o) continue;
    const std::size_t k = static_cast<std::size_t>(i);
    opening_.tweens.push_back(tweens.scaleTo(*o, initialScales[k], openTime));
    if (i < nImages) {
      // The callback captures the handle instead of a raw pointer and resolves it on each step, so
      // an image destroyed during the fade is simply passed over.
      platform::CompRef<platform::Image> img = images[k];
      opening_.tweens.push_back(tweens.floatTo(*o, 0.f, initialAlphas[k], openTime, [img](float a) {
        if (platform::Image* p = img.get()) p->setAlpha(a);
      }));
    } else {
      // Converts the combined index back into a text index: with 2 images, k = 3 gives texts[1].
      platform::CompRef<platform::TextLabel> text = texts[k - images.size()];
      opening_.tweens.push_back(tweens.floatTo(*o, 0.f, initialAlphas[k], openTime, [text](float a) {
        if (platform::TextLabel* p = text.get()) p->setAlpha(a);
      }));
    }
  }

  platform::CompRef<platform::Image> bg = panel;
  // Without a background there is no fade and no touch state to restore; the element tweens
  // started above carry on.
  if (!bg) return;
  platform::Tween fade = tweens.floatTo(bg->object(), 0.f, panelAlpha, openTime, [bg](float a) {
    if (platform::Image* p = bg.get()) p->setAlpha(a);
  });
  if (!fade.alive()) {
    // A full tween pool refused the fade (and said so): show the background at once rather than leave
    // a panel that never takes a touch.
    bg->setAlpha(panelAlpha);
    bg->catchesTouches = true;
    return;
  }
  // Touches come back only when the fade completes, which ties them to openTime. Attached after
  // the alive check, since a refused tween would never complete and that case restores touches
  // itself.
  fade.onComplete([bg] {
    if (platform::Image* p = bg.get()) p->catchesTouches = true;
  });
  // Stored with the others so that a reopening cancels this fade too, along with its completion
  // callback.
  opening_.tweens.push_back(fade);
}

}  // namespace Reusable::UI
