/*
 * Plans the meal's lanes by trying every allowed choice. Doors are first gathered into rows by
 * addDoorToRows, labels seen on the way train a DonenessBelief, and planLanes then walks the tree
 * of stay-or-toss choices, applying each row's effect to the value. Only the value after the last
 * planned row is judged, by the belief's cost plus a little for each toss.
 */
#include "app/autoplay/LanePlanner.h"

#include <algorithm>
#include <cmath>

namespace app::autoplay {

namespace {
// The costs form tiers that must stay apart: inside the first guess a value costs 0.5 to 0.7,
// outside it 10 plus the distance, and known bad values start at 1000.
constexpr float kBadCost = 1000.f;     // a value already seen raw or burnt
constexpr float kLikelyCost = 0.5f;    // a value inside the band as guessed, never seen
constexpr float kUnlikelyCost = 10.f;  // a value outside that guess
constexpr float kCentring = 0.01f;     // inside the guess, the middle is safer than the edges
// One toss weighs as much as 0.1 units of distance from the middle of the guess (0.001 / 0.01).
constexpr float kTossCost = 0.001f;    // among equal results, fewer tosses
// Before any label says otherwise, a meal is taken to be cooked in the middle of the 0 .. 100 scale.
constexpr float kGuessLow = 30.f;
constexpr float kGuessHigh = 70.f;
}  // namespace

namespace {
bool canJoin(const DoorEffect& lane, const DoorEffect& e) {
  return (lane.kind == DoorEffectKind::add && e.kind == DoorEffectKind::add) || !lane.shown();
}
// Expects canJoin to have agreed: whatever is not a sum of two adding doors overwrites the lane.
void join(DoorEffect& lane, const DoorEffect& e) {
  if (lane.kind == DoorEffectKind::add && e.kind == DoorEffectKind::add)
    lane.amount += e.amount;
  else
    lane = e;
}
}  // namespace

void addDoorToRows(std::vector<DoorRow>& rows, float z, bool inLeft, bool inRight, const DoorEffect& e,
                   float merge) {
  // Distance is measured from the row's first door, whose z the row keeps. With merge 1, doors at
  // 10 and 10.8 share a row, but one at 11.5 starts another. A door in both lanes must fit in
  // both.
  const bool fits = !rows.empty() && z - rows.back().z <= merge &&
                    (!inLeft || canJoin(rows.back().left, e)) && (!inRight || canJoin(rows.back().right, e));
  if (!fits) rows.push_back(DoorRow::adding(z, 0.f, 0.f));
  DoorRow& row = rows.back();
  if (inLeft) join(row.left, e);
  if (inRight) join(row.right, e);
}

void DonenessBelief::observe(float value, Doneness d) {
  switch (d) {
    case Doneness::Raw:
      rawMax_ = std::max(rawMax_, value);
      break;
    case Doneness::Burnt:
      burntMin_ = std::min(burntMin_, value);
      break;
    case Doneness::Medium:
    case Doneness::Well:
      cookedMin_ = std::min(cookedMin_, value);
      cookedMax_ = std::max(cookedMax_, value);
      break;
    case Doneness::Unknown:
      break;
  }
}

// A raw label at 42 lifts the low edge from 30 to 42; a cooked one at 25 lowers it to 25. Cooked
// sightings are applied last, so they always lie within the guess.
float DonenessBelief::guessLow() const {
  float lo = std::max(kGuessLow, rawMax_);
  if (seenCooked()) lo = std::min(lo, cookedMin_);
  return lo;
}

float DonenessBelief::guessHigh() const {
  float hi = std::min(kGuessHigh, burntMin_);
  if (seenCooked()) hi = std::max(hi, cookedMax_);
  return hi;
}

float DonenessBelief::cost(float value) const {
  if (seenCooked() && value >= cookedMin_ && value <= cookedMax_) return 0.f;
  const float lo = guessLow(), hi = guessHigh();
  const float mid = (lo + hi) * 0.5f;
  if (value <= rawMax_ || value >= burntMin_) return kBadCost + std::fabs(value - mid);
  if (value >= lo && value <= hi) return kLikelyCost + kCentring * std::fabs(value - mid);
  return kUnlikelyCost + (value < lo ? lo - value : value - hi);
}

namespace {

struct Search {
  std::span<const DoorRow> rows;
  int n = 0;
  bool canTossBeforeFirst = false;
  float minTossGap = 0.f;
  const DonenessBelief* belief = nullptr;
  std::array<Lane, kMaxPlannedRows> lanes{};
  LanePlan best;

  // Depth-first over at most 2^14 lane choices. `lanes` is one shared path that sibling branches
  // overwrite, so it is copied into `best` when a full path wins.
  void visit(int i, float value, Lane lane, int tosses) {
    if (i == n) {
      const float c = belief->cost(value) + kTossCost * static_cast<float>(tosses);
      // Strictly less, so on a tie the plan found first stays, and staying in lane is tried before
      // tossing.
      if (!best.valid || c < best.cost) {
        best.valid = true;
        best.rows = n;
        best.lanes = lanes;
        best.finalValue = value;
        best.tosses = tosses;
        best.cost = c;
      }
      return;
    }
    const bool canToss =
        i == 0 ? canTossBeforeFirst
               : rows[static_cast<std::size_t>(i)].z - rows[static_cast<std::size_t>(i - 1)].z >= minTossGap;
    for (int option = 0; option < (canToss ? 2 : 1); ++option) {
      const Lane l = option == 0 ? lane : otherLane(lane);
      lanes[static_cast<std::size_t>(i)] = l;
      visit(i + 1, rows[static_cast<std::size_t>(i)].effectIn(l).apply(value), l, tosses + option);
    }
  }
};

}  // namespace

LanePlan planLanes(std::span<const DoorRow> rows, float value, Lane lane, bool canTossBeforeFirst,
                   float minTossGap, const DonenessBelief& belief) {
  Search s;
  s.rows = rows;
  // Rows past the limit are ignored. With no rows the plan is still valid and carries the cost of
  // the present value.
  s.n = std::min(static_cast<int>(rows.size()), kMaxPlannedRows);
  s.canTossBeforeFirst = canTossBeforeFirst;
  s.minTossGap = minTossGap;
  s.belief = &belief;
  s.visit(0, value, lane, 0);
  return s.best;
}

}  // namespace app::autoplay
