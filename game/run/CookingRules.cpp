#include "game/run/CookingRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/run/GameConfig.h"

namespace {
// Each income level adds kIncomeSteepStep money up to level kIncomeSteepLevels, then 1 (the generator's
// economy model spells the same shape; tests/game/run/fixtures/meal_prices.json holds the two together).
constexpr int64_t kIncomeSteepLevels = 20;
constexpr int64_t kIncomeSteepStep = 2;
constexpr float kMaxDoorAdd = 100.f;  // a door cannot move a meal further than the whole scale
constexpr float kMaxDoorFactor = 10.f;

constexpr std::string_view kRaw = "RAW!";
constexpr std::string_view kMedium = "MEDIUM!";
constexpr std::string_view kWell = "WELL!";
constexpr std::string_view kBurnt = "BURNT!";
constexpr std::string_view kRare = "RARE!";
constexpr std::string_view kMediumRare = "MEDIUM RARE!";
constexpr std::string_view kMediumWell = "MEDIUM WELL!";

bool inCooked(const GameConfig& cfg, float v) {
  return cfg.cookedMealHeatRange.x <= v && v < cfg.cookedMealHeatRange.y;
}
bool inBurnt(const GameConfig& cfg, float v) {
  return cfg.burntMealHeatRange.x <= v && v <= cfg.burntMealHeatRange.y;
}
}  // namespace

Doneness donenessOf(const GameConfig& cfg, float v) {
  if (v < cfg.rawMealHeatRange.y) return Doneness::Raw;
  if (inCooked(cfg, v)) {
    const float c0 = cfg.cookedMealHeatRange.x;
    const float half = (cfg.cookedMealHeatRange.y - c0) * 0.5f;
    if (v < c0 + half) return Doneness::Medium;
    if (v < c0 + 2.f * half) return Doneness::Well;
    return Doneness::Unknown;
  }
  if (inBurnt(cfg, v)) return Doneness::Burnt;
  return Doneness::Unknown;
}

std::string_view donenessWord(Doneness d) {
  switch (d) {
    case Doneness::Raw:
      return kRaw;
    case Doneness::Medium:
      return kMedium;
    case Doneness::Well:
      return kWell;
    case Doneness::Burnt:
      return kBurnt;
    case Doneness::Unknown:
      break;
  }
  return {};
}

Doneness donenessOfLabel(std::string_view label) {
  for (Doneness d : {Doneness::Raw, Doneness::Medium, Doneness::Well, Doneness::Burnt})
    if (label == donenessWord(d)) return d;
  return Doneness::Unknown;
}

PanelDoneness panelDonenessOf(const GameConfig& cfg, float v) {
  if (v < cfg.rawMealHeatRange.y) return PanelDoneness::Raw;
  if (inCooked(cfg, v)) {
    const float c0 = cfg.cookedMealHeatRange.x;
    const float quarter = (cfg.cookedMealHeatRange.y - c0) * 0.25f;
    if (v < c0 + quarter) return PanelDoneness::Rare;
    if (v < c0 + 2.f * quarter) return PanelDoneness::MediumRare;
    if (v < c0 + 3.f * quarter) return PanelDoneness::MediumWell;
    if (v < c0 + 4.f * quarter) return PanelDoneness::Well;
    return PanelDoneness::Unknown;
  }
  if (inBurnt(cfg, v)) return PanelDoneness::Burnt;
  return PanelDoneness::Unknown;
}

std::string_view panelWord(PanelDoneness d) {
  switch (d) {
    case PanelDoneness::Raw:
      return kRaw;
    case PanelDoneness::Rare:
      return kRare;
    case PanelDoneness::MediumRare:
      return kMediumRare;
    case PanelDoneness::MediumWell:
      return kMediumWell;
    case PanelDoneness::Well:
      return kWell;
    case PanelDoneness::Burnt:
      return kBurnt;
    case PanelDoneness::Unknown:
      break;
  }
  return {};
}

float DoorEffect::apply(float value) const {
  float v = kind == DoorEffectKind::multiply ? value * amount : value + amount;
  // Written as comparisons rather than std::clamp: a NaN passes through unchanged, as it always has.
  if (v > kCookingValueMax)
    v = kCookingValueMax;
  else if (v < kCookingValueMin)
    v = kCookingValueMin;
  return v;
}

bool DoorEffect::shown() const {
  // Both tests fail for NaN: such a door shows nothing.
  const float none = kind == DoorEffectKind::multiply ? 1.f : 0.f;
  return amount > none || amount < none;
}

bool DoorEffect::hot() const {
  return kind == DoorEffectKind::multiply ? amount > 1.f : amount > 0.f;
}

std::string DoorEffect::sign() const {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(amount));
  if (kind == DoorEffectKind::multiply) return "\u00D7" + std::string(digits);
  return (amount > 0.f ? "+" : "") + std::string(digits) + "\u00B0C";
}

bool DoorEffect::inRange() const {
  if (kind == DoorEffectKind::multiply) return amount >= 0.f && amount <= kMaxDoorFactor;
  return std::fabs(amount) <= kMaxDoorAdd;  // NaN fails this test too
}

std::string_view DoorEffect::expectedRange() const {
  return kind == DoorEffectKind::multiply ? "0..10, a factor of the cooking value"
                                          : "-100..100, on the cooking-value scale";
}

bool isBadLabel(std::string_view label) {
  return label == kBurnt || label == kRaw;
}

int64_t MealPrices::forLabel(std::string_view label) const {
  return isBadLabel(label) ? bad : cooked;
}

MealPrices mealPrices(const GameConfig& cfg, int incomeLevel) {
  const int64_t L = incomeLevel;
  MealPrices p;
  // +38 at level 20, +39 at level 21, +40 at level 22, ...
  p.cooked = int64_t{cfg.mealGoodCookedMoneyValue} +
             kIncomeSteepStep * (std::min(L, kIncomeSteepLevels) - 1) +
             std::max(L - kIncomeSteepLevels, int64_t{0});
  p.bad = cfg.mealBadCookedMoneyValue;
  return p;
}

const platform::EnumDesc& platform::EnumTraits<DoorEffectKind>::desc() {
  static const EnumDesc d{"DoorEffectKind", {{"add", 0}, {"multiply", 1}}};
  return d;
}
