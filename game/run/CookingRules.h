#pragma once
// The cooking game's rules, in one place: the doneness bands of the tuning record and the words the
// game shows for them, what a door does to a meal's cooking value, what a meal pays, and the income of
// an upgrade level. The run controller, the deposit payout, the final service, the doneness panel, the
// autoplayer, the level map and the validator all ask here; no other source spells a doneness word.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Reflect.h"

struct GameConfig;

/// The cooking value runs from 0 to 100; a door's change is clamped to it.
inline constexpr float kCookingValueMin = 0.f;
inline constexpr float kCookingValueMax = 100.f;

// ---- doneness ----

/// The run's doneness label: raw, the cooked band in halves, burnt. Unknown for a value between two
/// bands (the label keeps what it said) or a text that is none of the words.
enum class Doneness : uint8_t { Unknown, Raw, Medium, Well, Burnt };

/// The band of the tuning record that `value` lies in.
Doneness donenessOf(const GameConfig& cfg, float value);
/// "RAW!", "MEDIUM!", "WELL!", "BURNT!"; "" for Unknown.
std::string_view donenessWord(Doneness d);
/// The doneness a label's text names; Unknown for any other text.
Doneness donenessOfLabel(std::string_view label);
/// Medium and well meals are cooked: shown in the good colour and paid the cooked price.
constexpr bool isCooked(Doneness d) {
  return d == Doneness::Medium || d == Doneness::Well;
}

/// The doneness panel's finer reading: the cooked band in quarters.
enum class PanelDoneness : uint8_t { Unknown, Raw, Rare, MediumRare, MediumWell, Well, Burnt };
PanelDoneness panelDonenessOf(const GameConfig& cfg, float value);
/// "RAW!", "RARE!", "MEDIUM RARE!", "MEDIUM WELL!", "WELL!", "BURNT!"; "" for Unknown.
std::string_view panelWord(PanelDoneness d);
constexpr bool isBad(PanelDoneness d) {
  return d == PanelDoneness::Raw || d == PanelDoneness::Burnt;
}

// ---- doors ----

/// How a door changes a passing meal's cooking value: it adds its amount (a hot door adds, a cold door
/// takes away), or multiplies the value by it (0.5 halves it).
enum class DoorEffectKind : int32_t { add = 0, multiply = 1 };

struct DoorEffect {
  DoorEffectKind kind = DoorEffectKind::add;
  float amount = 0.f;

  /// The cooking value after the door, clamped to 0 .. 100.
  float apply(float value) const;
  /// False for a door that changes nothing (adds 0, multiplies by 1): no door is shown.
  bool shown() const;
  /// A hot door raises the value (the hot body, the light pulse); any other shown door is cold.
  bool hot() const;
  /// The door's sign: "+10°C", "-15°C" (general float form, 7 digits), "×0.5".
  std::string sign() const;
  /// Whether the amount lies on the scale: -100 .. 100 to add, 0 .. 10 to multiply (NaN never).
  bool inRange() const;
  /// What inRange() expects, for a finding.
  std::string_view expectedRange() const;
};

// ---- money ----

/// Money a meal pays: the cooked price grows with the income upgrade level; a raw or burnt meal pays the
/// bad price whatever the level.
struct MealPrices {
  int64_t cooked = 0;
  int64_t bad = 0;
  /// A plated meal is paid by the label it landed with: "RAW!" and "BURNT!" pay the bad price, any
  /// other text (a cooked word, or whatever the label kept between the bands) the cooked price.
  int64_t forLabel(std::string_view label) const;
  /// A meal of the final stacks served to the diners pays as cooked.
  int64_t forStackMeal() const { return cooked; }
};

/// Each income level adds 2 to the cooked price up to level 20 (+38 there), then 1 a level.
MealPrices mealPrices(const GameConfig& cfg, int incomeLevel);

/// The label shows the meal as badly cooked ("RAW!" or "BURNT!"): the bad colour and price.
bool isBadLabel(std::string_view label);

template <>
struct platform::EnumTraits<DoorEffectKind> {
  static const platform::EnumDesc& desc();
};
