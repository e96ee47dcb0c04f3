#include "app/autoplay/StackPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace app::autoplay {

namespace {

constexpr int kMaxMeals = 48;  // more meals than any stack holds; larger counts are planned as this many
constexpr int kMaxHands = 8;   // hands further ahead are planned once the first ones are passed

struct Best {
  int lost = 1 << 20;
  int tosses = 1 << 20;
  int target = -1;  ///< right-stack count to have at the hand of this step
  bool better(int l, int t) const { return l < lost || (l == lost && t < tosses); }
};

/// Fewest meals lost (then fewest tosses) from hand i on, with r meals on the right and `lost` already
/// taken, memoised on (i, r, lost).
class Search {
 public:
  Search(std::span<const HandAhead> hands, int meals, float tossSeconds)
      : hands_(hands), meals_(meals), tossSeconds_(tossSeconds) {}

  Best from(std::size_t i, int r, int lost) {
    if (i == hands_.size()) return Best{0, 0, r};
    Best& memo = memo_[i][static_cast<std::size_t>(r)][static_cast<std::size_t>(lost)];
    if (memo.target >= 0) return memo;
    const int n = meals_ - lost;
    const float since = i == 0 ? 0.f : hands_[i - 1].passSeconds;
    const int reach = static_cast<int>(std::floor(std::max(0.f, hands_[i].seconds - since) / tossSeconds_));
    Best best;
    for (int target = std::max(0, r - reach); target <= std::min(n, r + reach); ++target) {
      int rr = target, taken = 0;
      if (hands_[i].side > 0 && rr > 0) {
        --rr;
        taken = 1;
      } else if (hands_[i].side < 0 && n - rr > 0) {
        taken = 1;
      }
      const Best rest = from(i + 1, rr, lost + taken);
      const int moved = std::abs(target - r);
      if (best.better(taken + rest.lost, moved + rest.tosses)) best = Best{taken + rest.lost, moved + rest.tosses, target};
    }
    memo = best;
    return best;
  }

 private:
  std::span<const HandAhead> hands_;
  int meals_;
  float tossSeconds_;
  std::array<std::array<std::array<Best, kMaxHands + 1>, kMaxMeals + 1>, kMaxHands> memo_{};
};

}  // namespace

int rightStackTarget(std::span<const HandAhead> hands, int right, int left, float tossSeconds) {
  const int n = std::min(right + left, kMaxMeals);
  right = std::min(right, n);
  if (hands.empty() || n == 0 || tossSeconds <= 0.f) return (n + 1) / 2;
  hands = hands.first(std::min(hands.size(), static_cast<std::size_t>(kMaxHands)));
  Search search(hands, n, tossSeconds);
  return search.from(0, right, 0).target;
}

}  // namespace app::autoplay
