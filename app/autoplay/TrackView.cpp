/*
 * Takes a snapshot of the track and then follows the meal's progress through it. scan collects
 * doors, deposit areas, the finish and fork hands from the scene and sorts the lists by near edge,
 * which the later lookups rely on. After that, notePassedDoors polls the label panels to learn
 * which doors were used and applies their effects to the caller's value. The engine's hierarchy
 * change count, saved by scan, lets it skip frames in which nothing changed.
 */
#include "app/autoplay/TrackView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay/LanePlanner.h"
#include "game/run/DoorScript.h"
#include "game/serving/ForkHandScript.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/TextLabel.h"

using platform::SceneObject;
using platform::Vec3;

namespace app::autoplay {

namespace {

bool boxOf(const platform::Collider& c, TrackBox& out) {
  const SceneObject& o = c.object();
  const Vec3 centre = o.transformPoint(c.center);
  // Absolute values keep x0 <= x1 and z0 <= z1 even for a mirrored object. A box of size 2 under
  // scale 3 reaches 3 units to each side of its centre.
  const Vec3 scale = glm::abs(o.lossyScale());
  Vec3 half(0.f);
  if (c.shape() == platform::ColliderShape::Box) {
    half = glm::abs(static_cast<const platform::BoxCollider&>(c).size) * scale * 0.5f;
  } else {
    // A sphere takes the largest of the three axis scales, so its box has the same reach in every
    // direction.
    half = Vec3(std::fabs(static_cast<const platform::SphereCollider&>(c).radius) *
                std::max(scale.x, std::max(scale.y, scale.z)));
  }
  out.x0 = centre.x - half.x;
  out.x1 = centre.x + half.x;
  out.z0 = centre.z - half.z;
  out.z1 = centre.z + half.z;
  return true;
}

/// The trigger box of a door's shown side, its effect and its value label.
bool readDoor(DoorScript& d, TrackDoor& out) {
  // The active side tells which trigger and label count; the hot side is asked first. A door
  // without an active side, a collider or a label is left out of the view.
  SceneObject* side = nullptr;
  platform::TextLabel* label = nullptr;
  if (d.hotDoor && d.hotDoor->activeInHierarchy()) {
    side = d.hotDoor.get();
    label = d.hotDoorText.get();
  } else if (d.coldDoor && d.coldDoor->activeInHierarchy()) {
    side = d.coldDoor.get();
    label = d.coldDoorText.get();
  }
  if (!side) return false;  // a door of value 0 shows nothing and changes nothing
  auto* trigger = side->getComponentInChildren<platform::Collider>();
  if (!trigger || !boxOf(*trigger, out.box)) return false;
  if (!label) return false;
  out.effect = d.effect();
  out.door = &d;
  // The label's parent is the panel to watch; a label without a parent stands in for its own
  // panel.
  out.labelPanel = label && label->object().parent() ? label->object().parent() : &label->object();
  // A door whose panel is already hidden starts as passed, so notePassedDoors will not apply its
  // effect.
  out.passed = !out.labelPanel || !out.labelPanel->activeInHierarchy();
  return true;
}

}  // namespace

// The first collider in component order decides; `out` is left untouched when there is none.
bool colliderBox(const platform::SceneObject& obj, TrackBox& out) {
  for (std::size_t i = 0; i < obj.componentCount(); ++i)
    if (const platform::Collider* c = obj.componentAt(i)->asCollider()) return boxOf(*c, out);
  return false;
}

void TrackView::clear() {
  doors.clear();
  depositZ.clear();
  newMealZ.clear();
  hands.clear();
  finishZ = 0.f;
  finish = platform::ObjectRef();
}

void TrackView::scan(platform::Engine& engine) {
  clear();
  engine_ = &engine;
  // The baseline for notePassedDoors, which does not look at the doors again until the count
  // differs from this.
  seenChanges_ = engine.hierarchyChanges();
  std::vector<DoorScript*> doorScripts;
  std::vector<platform::Collider*> colliders;
  std::vector<ForkHandScript*> handScripts;
  for (SceneObject* root : engine.roots()) {
    root->getComponentsInChildren(doorScripts);
    root->getComponentsInChildren(colliders);
    root->getComponentsInChildren(handScripts);
  }
  for (DoorScript* d : doorScripts) {
    TrackDoor door;
    if (readDoor(*d, door)) doors.push_back(door);
  }
  std::sort(doors.begin(), doors.end(),
            [](const TrackDoor& a, const TrackDoor& b) { return a.box.z0 < b.box.z0; });
  // Starts at the largest float so that the first finish trigger is taken, and later ones only
  // when they are nearer.
  float finishNear = std::numeric_limits<float>::max();
  for (platform::Collider* c : colliders) {
    // A disabled collider is no part of the track, so it adds no deposit area, meal drop or
    // finish.
    if (!c->enabled()) continue;
    TrackBox b;
    if (!boxOf(*c, b)) continue;
    const SceneObject& o = c->object();
    if (o.compareTag("DepositArea"))
      depositZ.push_back(b.z0);
    else if (o.compareTag("DepositNewMeal"))
      newMealZ.push_back(b.z0);
    else if (o.compareTag("Finish") && b.z0 < finishNear) {
      finishNear = b.z0;
      finishZ = b.z0;
      finish = const_cast<SceneObject*>(&o);
    }
  }
  std::sort(depositZ.begin(), depositZ.end());
  std::sort(newMealZ.begin(), newMealZ.end());
  for (ForkHandScript* h : handScripts) {
    TrackHand hand;
    hand.hand = h->object();
    const float x = h->object().position().x;
    if (x == 0.f) continue;  // a hand on the centre line takes from neither stack
    // The side comes from the hand's own position and not from its trigger box, which may lie
    // elsewhere.
    hand.side = x > 0.f ? 1 : -1;
    auto* trigger = h->object().getComponent<platform::Collider>();
    if (!trigger || !boxOf(*trigger, hand.box)) continue;
    hands.push_back(hand);
  }
  std::sort(hands.begin(), hands.end(),
            [](const TrackHand& a, const TrackHand& b) { return a.box.z0 < b.box.z0; });
}

// Each door is counted once, since `passed` is set before its effect is applied. If two doors
// adding 10 and 5 went since the last look, a value of 20 becomes 35 and 2 is returned.
int TrackView::notePassedDoors(float& value) {
  // A view that was never scanned has no engine to ask, so its doors are checked on every call.
  if (engine_) {
    if (engine_->hierarchyChanges() == seenChanges_) return 0;
    seenChanges_ = engine_->hierarchyChanges();
  }
  int changed = 0;
  for (TrackDoor& d : doors) {
    if (d.passed) continue;
    if (!d.labelPanel) {  // the door went with its scene: nothing was added
      d.passed = true;
      continue;
    }
    if (d.labelPanel->activeInHierarchy()) continue;
    d.passed = true;
    // Doors are visited in z order, so several passed since the last look act on the value in the
    // order the meal met them.
    value = d.effect.apply(value);
    ++changed;
  }
  return changed;
}

// The list is ascending, so the first match is the nearest. With areas at 40 and 90, z = 40 gives
// 40 and z = 41 gives 90.
float TrackView::nextDepositAfter(float z) const {
  for (float d : depositZ)
    if (d >= z) return d;
  return std::numeric_limits<float>::max();
}

}  // namespace app::autoplay
