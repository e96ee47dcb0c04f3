#pragma once
// The serving and economy pieces of a fixture level, added to a built LevelFixture before its first frame:
// the rising serving texts, the money icon template and its target at the money bar, the two upgrade
// buttons (on their own canvas, over the touch surface, as in the level scenes), the bonus count label,
// and builders for deposit areas, band stoppers and fork hands.
//
//   gametest::LevelFixture f;
//   f.build();
//   gametest::ServingScene s(f);
//   auto d = s.addDepositArea(15.f);
//   f.step();
#include <string>
#include <vector>

#include "game/support/LevelFixture.h"

class DepositAreaScript;
class ForkHandScript;
namespace platform {
class Button;
class Image;
class MeshRenderer;
}  // namespace platform

namespace gametest {

/// One deposit area: trigger across both pans at its origin, plate to the right of the track, the band
/// marker further right, the band piece between them, and a pose marker per fixture meal kind.
struct DepositArea {
  platform::SceneObject* area = nullptr;
  DepositAreaScript* script = nullptr;
  platform::SceneObject* trigger = nullptr;
  platform::SceneObject* plate = nullptr;
  platform::SceneObject* bandMarker = nullptr;
  platform::SceneObject* connection = nullptr;
  platform::MeshRenderer* connectionRenderer = nullptr;
  std::vector<platform::SceneObject*> markers;  ///< pose marker per meal kind
};

/// A fork hand with its fork and place holder, and the marker circle.
struct ForkHand {
  platform::SceneObject* hand = nullptr;
  ForkHandScript* script = nullptr;
  platform::SceneObject* placeHolder = nullptr;
  platform::SceneObject* circle = nullptr;
};

/// Local X of a deposit area's plate, band marker and band piece.
inline constexpr float kPlateX = 5.f;
inline constexpr float kBandX = 8.f;
/// Texture offset of the band piece's shared material.
inline constexpr float kConnectionOffsetX = 0.3f;
inline constexpr float kConnectionOffsetY = 0.5f;

class ServingScene {
 public:
  explicit ServingScene(LevelFixture& f);

  LevelFixture& f;
  platform::TextLabel* servingStatus = nullptr;
  platform::TextLabel* servingMoney = nullptr;
  platform::SceneObject* moneyRef = nullptr;     ///< icon template (inactive)
  platform::SceneObject* moneyTarget = nullptr;  ///< where icons fly
  platform::SceneObject* moneyBar = nullptr;
  platform::TextLabel* wallet = nullptr;
  platform::SceneObject* incomeButton = nullptr;
  platform::SceneObject* bonusButton = nullptr;
  platform::Button* incomeClicker = nullptr;
  platform::Button* bonusClicker = nullptr;
  platform::Image* incomeBack = nullptr;
  platform::Image* bonusBack = nullptr;
  platform::Image* incomeIcon = nullptr;
  platform::Image* bonusIcon = nullptr;
  platform::TextLabel* incomeLevel = nullptr;
  platform::TextLabel* incomeCost = nullptr;
  platform::TextLabel* bonusLevel = nullptr;
  platform::TextLabel* bonusCost = nullptr;
  platform::TextLabel* bonusCount = nullptr;
  platform::SceneObject* bonusCountPanel = nullptr;

  DepositArea addDepositArea(float z);
  /// An object on "BandLayer" that halts plates, at world (x, 0.3, z).
  platform::SceneObject& addBandStopper(float x, float z);
  /// A fork hand at world (x, y, z) with a trigger box of `size`.
  ForkHand addForkHand(float x, float z, float y = 0.6f, platform::Vec3 size = platform::Vec3(1.f, 1.2f, 0.4f));

  /// A press and a release at the centre of the named screen-space object, one frame each.
  void click(const std::string& objectName);
  /// The money icons alive now (copies of the template).
  std::vector<platform::SceneObject*> moneyIcons() const;
  int storedMoney();
};

}  // namespace gametest
