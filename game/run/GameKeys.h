#pragma once
// Stored preference keys of the cooking game (all 32-bit integers; an absent key reads 0), the range each is
// played within, and the reads and credits that keep them there.
#include <cstdint>
#include <string_view>

namespace platform {
class PrefsStore;
}

namespace GameKeys {

inline constexpr const char* kMoney = "money";                                ///< the wallet
inline constexpr const char* kIncomeUpgradeLevel = "incomeUpgradeLevel";      ///< from 1; 0 = never set
inline constexpr const char* kBonusUpgradeLevel = "bonusUpgradeLevel";        ///< from 1; 0 = never set
inline constexpr const char* kCurrentMealIndex = "currentMealIndex";          ///< MealType number of coming levels
inline constexpr const char* kProgressionImageIndex = "progressionImageIndex";  ///< unlock entry in progress
inline constexpr const char* kProgressionValue = "progressionValue";          ///< unlock percent 0..100
inline constexpr const char* kAllMealsUnlocked = "allMealsUnlocked";          ///< 1 once the last entry is reached
inline constexpr const char* kHighScore = "highScore";                        ///< best score-board row; 0 = none

/// The wallet never holds more: every credit stops here, so money never wraps around.
inline constexpr int32_t kMaxMoney = 2'000'000'000;
/// Highest income level: past it the income button stays grey (money per meal is +1 per level past 20).
inline constexpr int32_t kMaxIncomeUpgradeLevel = 100;
/// Highest bonus level: each level adds a meal to the final stacks, and at 40 a level still plays in about a
/// minute and a half.
inline constexpr int32_t kMaxBonusUpgradeLevel = 40;

/// The stored value of `key` brought into `low`..`high` (a value outside is logged once as a warning).
int32_t readInRange(platform::PrefsStore& prefs, std::string_view key, int32_t low, int32_t high);
/// The stored wallet, 0..kMaxMoney.
int32_t readMoney(platform::PrefsStore& prefs);
/// Adds `amount` (negative: takes it) to the stored wallet, kept within 0..kMaxMoney.
void creditMoney(platform::PrefsStore& prefs, int64_t amount);
/// `v` brought into `low`..`high`: 64-bit sums of stored values and tuning land in an int.
int32_t clampToInt(int64_t v, int32_t low, int32_t high);

}  // namespace GameKeys
