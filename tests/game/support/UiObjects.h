#pragma once
// Screen-space objects for the game's fixture levels: anchored at the canvas centre, placed and sized in
// reference-canvas units.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace gametest {

/// A screen-space child of `parent`, anchored and pivoted at the centre, at `pos` with `size`.
inline platform::SceneObject& uiObject(platform::Engine& e, const std::string& name, platform::SceneObject& parent,
                                       platform::Vec2 pos, platform::Vec2 size) {
  platform::SceneObject& o = e.createObject(name, &parent);
  o.setScreenSpace(true);
  o.setAnchors(platform::Vec2(0.5f), platform::Vec2(0.5f));
  o.setAnchoredPosition(pos);
  o.setSize(size);
  return o;
}

}  // namespace gametest
