#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

bool sameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) { return std::fabs(glm::dot(a, b)) > 1.f - tol; }

float angleGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

/// A component with scene references, to check how copies remap them.
class Holder : public Component {
  SKILLET_COMPONENT(Holder)
 public:
  int value = 0;
  ObjectRef inner;
  ObjectRef outer;
  CompRef<Holder> peer;
  std::vector<ObjectRef> list;
};

const TypeInfo& Holder::staticType() {
  static const TypeInfo info = TypeBuilder<Holder>("Holder")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Holder, value)
                                   .SKILLET_FIELD(Holder, inner)
                                   .SKILLET_FIELD(Holder, outer)
                                   .SKILLET_FIELD(Holder, peer)
                                   .SKILLET_FIELD(Holder, list)
                                   .build();
  return info;
}

}  // namespace

// Euler angles are applied Z, then X, then Y and read back in [0, 360).
TEST(EulerAngles, ApplyZThenXThenY) {
  // Z first turns +X onto +Y; X by 0 keeps it; Y by 90 leaves +Y alone.
  expectVec(quatFromEuler(Vec3(0, 90, 90)) * Vec3(1, 0, 0), Vec3(0, 1, 0));
  // Z turns +X onto +Y, then X by 90 turns +Y onto +Z.
  expectVec(quatFromEuler(Vec3(90, 0, 90)) * Vec3(1, 0, 0), Vec3(0, 0, 1));
  // Y alone turns forward (+Z) onto +X.
  expectVec(quatFromEuler(Vec3(0, 90, 0)) * kForward, Vec3(1, 0, 0));
}

TEST(EulerAngles, ReadBackMatchesOnATableOfAngles) {
  struct Case {
    Vec3 in;
    bool exact;  // x inside (-90, 90): the same three angles come back (wrapped); else an equal rotation
  };
  const Case cases[] = {
      {{0, 0, 0}, true},        {{10, 20, 30}, true},     {{-10, -20, -30}, true},  {{45, 90, 0}, true},
      {{0, 0, 270}, true},      {{30, 200, 100}, true},   {{-60, 359, 1}, true},    {{85, 10, 20}, true},
      {{89, 10, 20}, true},     {{89.5f, 30, 20}, true},  {{89.9f, 30, 20}, true},  {{-89.7f, 120, 40}, true},
      {{120, 0, 0}, false},     {{200, 45, 10}, false},   {{90, 0, 0}, false},      {{90, 30, 0}, false},
      {{-90, 30, 0}, false},    {{270, 45, 0}, false},    {{90, 40, 25}, false},    {{-90, 15, 70}, false},
      {{180, 180, 180}, false}, {{360, 720, -360}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    const Quat q = quatFromEuler(c.in);
    const Vec3 back = eulerFromQuat(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
    EXPECT_TRUE(sameRotation(quatFromEuler(back), q))
        << "read back (" << back.x << ", " << back.y << ", " << back.z << ")";
    if (c.exact) {
      for (int i = 0; i < 3; ++i) EXPECT_LT(angleGap(back[i], c.in[i]), 0.02f) << "axis " << i << " read " << back[i];
    }
  }
}

TEST(EulerAngles, WrapDegrees) {
  EXPECT_EQ(wrapDegrees(-90.f), 270.f);
  EXPECT_EQ(wrapDegrees(360.f), 0.f);
  EXPECT_EQ(wrapDegrees(725.f), 5.f);
  EXPECT_EQ(wrapDegrees(-1e-7f), 0.f);  // never 360
}

TEST(Transforms, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  Engine e;
  SceneObject& track = e.createObject("Track");
  track.setPosition(Vec3(0, 0, 40));
  track.setLocalEulerAngles(Vec3(0, 30, 0));
  track.setLocalScale(Vec3(2, 2, 2));
  SceneObject& plate = e.createObject("Plate");
  plate.setPosition(Vec3(1, 2, 3));
  plate.setLocalEulerAngles(Vec3(10, 20, 0));
  plate.setLocalScale(Vec3(1, 1, 1));
  const Vec3 p = plate.position();
  const Quat r = plate.rotation();

  plate.setParent(&track);
  expectVec(plate.position(), p);
  EXPECT_TRUE(sameRotation(plate.rotation(), r));
  expectVec(plate.lossyScale(), Vec3(1, 1, 1));
  expectVec(plate.localScale(), Vec3(0.5f, 0.5f, 0.5f));
  expectVec(track.inverseTransformPoint(plate.position()), plate.localPosition());
  expectVec(track.transformPoint(plate.localPosition()), p);
  EXPECT_EQ(track.child(0), &plate);
  EXPECT_EQ(e.roots().size(), 1u);

  plate.setParent(nullptr);  // back to a root, still in place
  expectVec(plate.position(), p);
  EXPECT_TRUE(sameRotation(plate.rotation(), r));
  EXPECT_EQ(e.roots().size(), 2u);

  const Vec3 local = plate.localPosition();
  plate.setParent(&track, false);  // local pose kept, so it moves with the track's pose
  EXPECT_EQ(plate.localPosition(), local);
  expectVec(plate.position(), track.transformPoint(local));

  // Direction helpers follow the rotation: a track turned 30 degrees about Y looks right of +Z.
  expectVec(track.forward(), Vec3(0.5f, 0, std::sqrt(3.f) / 2.f));
  expectVec(track.up(), Vec3(0, 1, 0));
}

TEST(Transforms, WorldSettersUnderAParent) {
  Engine e;
  SceneObject& cook = e.createObject("Cook");
  cook.setPosition(Vec3(0, 0, 10));
  cook.setLocalEulerAngles(Vec3(0, 90, 0));
  SceneObject& pan = e.createObject("PanRight", &cook);
  pan.setPosition(Vec3(2, 1, 10));
  expectVec(pan.position(), Vec3(2, 1, 10));
  expectVec(pan.localPosition(), Vec3(0, 1, 2));  // +X of the world is the cook's forward
  pan.setEulerAngles(Vec3(0, 0, 0));
  expectVec(pan.localEulerAngles(), Vec3(0, 270, 0), 1e-3f);
  pan.translate(Vec3(0, 0, 1));
  expectVec(pan.position(), Vec3(2, 1, 11));
}

TEST(TemplateCopy, ReferencesInsideTheSubtreePointAtTheCopies) {
  Engine e;
  SceneObject& outside = e.createObject("Wallet");
  SceneObject& tpl = e.createObject("MoneyIcon");
  tpl.setLocalPosition(Vec3(1, 2, 3));
  tpl.setTag("Money");
  SceneObject& glow = e.createObject("Glow", &tpl);
  SceneObject& hidden = e.createObject("Hidden", &tpl);
  hidden.setActive(false);
  Holder& h = tpl.addComponent<Holder>();
  Holder& gh = glow.addComponent<Holder>();
  h.value = 7;
  h.inner = glow;
  h.outer = outside;
  h.peer = CompRef<Holder>(gh);
  h.list = {ObjectRef(glow), ObjectRef(outside), ObjectRef(tpl)};
  gh.inner = tpl;

  SceneObject& parent = e.createObject("Canvas");
  parent.setPosition(Vec3(100, 0, 0));
  SceneObject& copy = e.instantiate(tpl, &parent);
  ASSERT_NE(&copy, &tpl);
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_EQ(copy.localPosition(), Vec3(1, 2, 3));  // the template's local pose
  EXPECT_EQ(copy.tag(), "Money");
  SceneObject* copyGlow = copy.findChild("Glow");
  SceneObject* copyHidden = copy.findChild("Hidden");
  ASSERT_NE(copyGlow, nullptr);
  ASSERT_NE(copyHidden, nullptr);
  EXPECT_FALSE(copyHidden->activeSelf());

  Holder* ch = copy.getComponent<Holder>();
  Holder* cgh = copyGlow->getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  ASSERT_NE(cgh, nullptr);
  EXPECT_EQ(ch->value, 7);
  EXPECT_EQ(ch->inner.get(), copyGlow);
  EXPECT_EQ(ch->outer.get(), &outside);  // outside the subtree: unchanged
  EXPECT_EQ(ch->peer.get(), cgh);
  ASSERT_EQ(ch->list.size(), 3u);
  EXPECT_EQ(ch->list[0].get(), copyGlow);
  EXPECT_EQ(ch->list[1].get(), &outside);
  EXPECT_EQ(ch->list[2].get(), &copy);
  EXPECT_EQ(cgh->inner.get(), &copy);
  // The template itself is untouched.
  EXPECT_EQ(h.inner.get(), &glow);
  EXPECT_EQ(h.peer.get(), &gh);
  EXPECT_TRUE(ch->hasAwoken());
}

TEST(Find, ByNameAndPath) {
  Engine e;
  SceneObject& canvas = e.createObject("Canvas");
  SceneObject& win = e.createObject("WinPanel", &canvas);
  SceneObject& next = e.createObject("NextButton", &win);
  SceneObject& gm = e.createObject("GameManager");
  SceneObject& second = e.createObject("NextButton");  // a later root with the same name
  EXPECT_EQ(e.find("GameManager"), &gm);
  EXPECT_EQ(e.find("NextButton"), &next);  // depth first over the roots in order
  EXPECT_EQ(e.find("Canvas/WinPanel/NextButton"), &next);
  EXPECT_EQ(canvas.findChild("WinPanel/NextButton"), &next);
  EXPECT_EQ(canvas.findChild("WinPanel/Missing"), nullptr);
  EXPECT_EQ(next.path(), "Canvas/WinPanel/NextButton");

  win.setActive(false);
  EXPECT_EQ(e.find("NextButton"), &second);  // only active objects
  EXPECT_EQ(e.find("WinPanel"), nullptr);
  EXPECT_EQ(e.findIncludingInactive("WinPanel"), &win);
  EXPECT_EQ(e.find("Nobody"), nullptr);
  e.destroy(gm);
  EXPECT_EQ(e.find("GameManager"), nullptr);  // pending destruction is not found
  EXPECT_EQ(second.findComponentByTypeName("Holder"), nullptr);
  second.addComponent<Holder>();
  EXPECT_NE(second.findComponentByTypeName("Component"), nullptr);  // base type names count
}

// World matrices are kept between reads; every kind of change above an object must reach it.
TEST(Transforms, KeptWorldMatricesFollowEveryChangeAboveAnObject) {
  Engine e;
  SceneObject& cook = e.createObject("Cook");
  SceneObject& holder = e.createObject("MealHolder", &cook);
  SceneObject& meal = e.createObject("Steak", &holder);
  SceneObject& pan = e.createObject("PanLeft");
  holder.setLocalPosition(Vec3(0, 1, 0));
  meal.setLocalPosition(Vec3(0.5f, 0, 0));
  // The world pose from the local poses alone, with no kept matrix.
  auto fresh = [](const SceneObject& o) {
    Mat4 m(1.f);
    for (const SceneObject* p = &o; p; p = p->parent()) m = p->localMatrix() * m;
    return Vec3(m * Vec4(0, 0, 0, 1));
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"root moved", [&] { cook.setPosition(Vec3(1, 0, 5)); }},
      {"root turned", [&] { cook.setLocalEulerAngles(Vec3(0, 90, 0)); }},
      {"middle scaled", [&] { holder.setLocalScale(Vec3(2.f)); }},
      {"middle turned in world", [&] { holder.setRotation(quatFromEuler(Vec3(0, 0, 30))); }},
      {"middle given a world position", [&] { holder.setPosition(Vec3(-1, 2, 3)); }},
      {"middle moved as a rect", [&] { holder.setAnchoredPosition(Vec2(4, 4)); }},
      {"leaf re-parented keeping its pose", [&] { meal.setParent(&pan); }},
      {"new parent moved", [&] { pan.translate(Vec3(0, 0, 2)); }},
      {"leaf re-parented without its pose", [&] { meal.setParent(&holder, false); }},
      {"root re-parented", [&] { cook.setParent(&pan); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    (void)meal.position();  // read first, so the kept matrices are warm when the change comes
    const uint32_t seen = meal.poseVersion();
    c.apply();
    EXPECT_TRUE(meal.poseChanged(seen));
    expectVec(meal.position(), fresh(meal));
    expectVec(meal.inverseTransformPoint(meal.position()), Vec3(0));
    EXPECT_FALSE(meal.poseChanged(meal.poseVersion()));
  }
  // A change beside the object leaves it alone.
  const uint32_t seen = meal.poseVersion();
  e.createObject("Plate").setPosition(Vec3(9, 9, 9));
  EXPECT_FALSE(meal.poseChanged(seen));
}
