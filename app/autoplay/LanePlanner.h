#pragma once
// The autoplayer's head for the run: which lane the meal should take at each row of doors before the
// next deposit area, so that it reaches the plate cooked. It knows only what the player sees: what each
// door does (its sign; the game's DoorEffect), what the doneness label says, and which lane the meal is in.
// Where the cooked band lies is learnt from the label as the meal goes (DonenessBelief).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/run/CookingRules.h"

namespace app::autoplay {

/// A lane of the track: the left pan (negative world X) or the right pan.
enum class Lane : int8_t { Left = -1, Right = 1 };

inline Lane otherLane(Lane l) {
  return l == Lane::Left ? Lane::Right : Lane::Left;
}

/// Doors that stand at one place along the track (world z), one effect per lane (adding 0: no door
/// there). A door wide enough for both lanes counts in both; two adding doors in one lane add up.
struct DoorRow {
  float z = 0.f;
  DoorEffect left;
  DoorEffect right;
  /// A row of adding doors (tests and plans written by hand).
  static DoorRow adding(float z, float left, float right) {
    return DoorRow{z, {DoorEffectKind::add, left}, {DoorEffectKind::add, right}};
  }
  const DoorEffect& effectIn(Lane l) const { return l == Lane::Left ? left : right; }
};

/// Adds a door to the rows (sorted by z): into the last row when it stands within `merge` world units of
/// it and its lanes can take it (an adding door joins an adding one; any door joins an empty lane),
/// otherwise as a new row. Allocates only beyond the rows' capacity.
void addDoorToRows(std::vector<DoorRow>& rows, float z, bool inLeft, bool inRight, const DoorEffect& e,
                   float merge);

/// What the label has shown for which cooking values (as summed from the doors passed). Raw lies below
/// cooked and burnt above it; before anything is seen, the middle of the 0 .. 100 scale (30 .. 70) is
/// guessed to be cooked, and each label seen narrows or widens that guess.
class DonenessBelief {
 public:
  /// The label read `d` while the meal's value was `value`.
  void observe(float value, Doneness d);
  /// How far `value` is from a plate that pays as cooked: 0 for values seen cooked, small inside the
  /// guessed band (least in its middle), more outside it, and large for values already seen raw or burnt.
  float cost(float value) const;
  /// The guessed cooked band.
  float guessLow() const;
  float guessHigh() const;
  bool seenCooked() const { return cookedMin_ <= cookedMax_; }

 private:
  float rawMax_ = -1.f;      ///< highest value seen raw (a value at or below it is raw)
  float burntMin_ = 101.f;   ///< lowest value seen burnt
  float cookedMin_ = 101.f;  ///< values seen cooked (medium or well): [cookedMin_, cookedMax_]
  float cookedMax_ = -1.f;
};

/// The most rows one plan looks at (the rest are planned once the first ones are passed).
inline constexpr int kMaxPlannedRows = 14;

struct LanePlan {
  bool valid = false;
  int rows = 0;                               ///< rows planned (the first `rows` of the input)
  std::array<Lane, kMaxPlannedRows> lanes{};  ///< lane of the meal at each row
  float finalValue = 0.f;                     ///< cooking value after the last planned row
  int tosses = 0;
  float cost = 0.f;
};

/// Chooses the lane at each row (sorted by z, nearest first) from the meal's value and lane. A toss
/// before row 0 is allowed when `canTossBeforeFirst`; between rows i-1 and i when they are at least
/// `minTossGap` world units apart. The best plan has the lowest belief cost of its final value, then the
/// fewest tosses.
LanePlan planLanes(std::span<const DoorRow> rows, float value, Lane lane, bool canTossBeforeFirst,
                   float minTossGap, const DonenessBelief& belief);

}  // namespace app::autoplay
