#pragma once
// `skillet-sprint map [--content DIR] --scene NAME --layout N [--autoplay] OUT.png`: one layout of a level
// scene drawn from above, for level designers to see a layout without playing it. The track runs up the
// picture in columns of 150 world units (left column first), 5 pixels a world unit:
//   length marks every 10 units (numbers every 50), the two lanes (the pans at x = -2 and +2);
//   each door in its lane, in its glass colour, with its value beside it ("+20", "-15");
//   deposit areas (green), new-meal triggers (cyan), the finish line (white), the two service triggers
//   of the finish area (orange), fork hands (purple, "FORK L" / "FORK R": the stack they steal from),
//   and where the score board stands;
//   on the right, the board's rows bottom first in their colours with their numbers and chef titles;
//   with --autoplay, the lane the autoplayer would take (yellow) and the doneness and cooking value it
//   expects at each deposit.
// Drawn on the CPU with a built-in pixel font, so it works without the window backend.
#include "app/CommandLine.h"

namespace app {

/// Returns the exit code: 0 written, 1 the scene could not be loaded or has no layouts, 2 bad arguments
/// (a layout index past the scene's layouts, a picture that cannot be written).
int drawLevelMap(const Options& options);

}  // namespace app
