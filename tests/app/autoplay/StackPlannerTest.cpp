// The final-game plan against fork hands: empty the side of the next hand when the tosses fit in the time
// left, lose as few meals as the time allows when they do not, and keep the stacks level with no hand.
#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay/StackPlanner.h"

using app::autoplay::HandAhead;
using app::autoplay::rightStackTarget;

TEST(StackPlanner, RightStackTargetBeforeTheNextHand) {
  struct Case {
    const char* what;
    std::vector<HandAhead> hands;
    int right, left;
    int target;
  };
  const float toss = 0.1f;
  const std::vector<Case> cases = {
      {"no hand: level stacks, the right one higher when odd", {}, 5, 0, 3},
      {"no hand, even count", {}, 1, 5, 3},
      {"a right hand with time to spare: empty the right", {{1, 2.f, 2.3f}}, 3, 3, 0},
      {"a left hand: everything to the right", {{-1, 2.f, 2.3f}}, 3, 3, 6},
      {"no time to empty its side: no toss at all", {{1, 0.15f, 0.45f}}, 3, 3, 3},
      {"already in the hand: no toss onto or off its side", {{1, -0.1f, 0.2f}}, 2, 4, 2},
      {"alternating hands with room between: dodge the first, then the second", {{1, 0.5f, 0.8f}, {-1, 1.6f, 1.9f}}, 3, 3, 0},
      {"alternating hands too close to dodge either: no toss", {{1, 0.15f, 0.45f}, {-1, 0.6f, 0.9f}}, 3, 3, 3},
      {"the first hand cannot be dodged: no toss now, the second one is", {{1, 0.15f, 0.45f}, {-1, 0.75f, 1.05f}}, 2, 2, 2},
      {"two hands on one side: empty it once", {{1, 0.5f, 0.8f}, {1, 1.2f, 1.5f}}, 4, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rightStackTarget(c.hands, c.right, c.left, toss), c.target);
  }
}
