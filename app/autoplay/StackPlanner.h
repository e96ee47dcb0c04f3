#pragma once
// The autoplayer's head for the final game: how many meals to keep on the right stack before the next
// fork hand. A hand takes the top meal of the stack on its own side when it meets one, so the best is
// to have that side empty as it passes; tosses take time, so with hands close together on alternating
// sides not every hand can be dodged, and the plan keeps the losses as few as the time allows.
#include <span>

namespace app::autoplay {

/// A fork hand ahead: its side (+1 right, -1 left), the seconds until the stacks reach it and until they
/// are past it (no toss onto its side in between).
struct HandAhead {
  int side = 1;
  float seconds = 0.f;
  float passSeconds = 0.f;
};

/// The number of meals wanted on the right stack when the first hand of `hands` (nearest first) is met,
/// given `right` and `left` meals now and `tossSeconds` per toss (one meal at a time). With no hand
/// ahead: the balanced split (the right stack one higher when the count is odd).
int rightStackTarget(std::span<const HandAhead> hands, int right, int left, float tossSeconds);

}  // namespace app::autoplay
