#pragma once
// Stored preference keys of the cooking game (all 32-bit integers; an absent key reads 0).
namespace GameKeys {

inline constexpr const char* kMoney = "money";                                ///< the wallet
inline constexpr const char* kIncomeUpgradeLevel = "incomeUpgradeLevel";      ///< from 1; 0 = never set
inline constexpr const char* kBonusUpgradeLevel = "bonusUpgradeLevel";        ///< from 1; 0 = never set
inline constexpr const char* kCurrentMealIndex = "currentMealIndex";          ///< MealType number of coming levels
inline constexpr const char* kProgressionImageIndex = "progressionImageIndex";  ///< unlock entry in progress
inline constexpr const char* kProgressionValue = "progressionValue";          ///< unlock percent 0..100
inline constexpr const char* kAllMealsUnlocked = "allMealsUnlocked";          ///< 1 once the last entry is reached
inline constexpr const char* kHighScore = "highScore";                        ///< best score-board row; 0 = none

}  // namespace GameKeys
