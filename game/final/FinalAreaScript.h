#pragma once
// The finish area: the two diners and their plates, the score board with its rows, the money stack's
// template and camera, and the celebration effect. Lays out and paints the board before the first frame.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {
class VirtualCamera;
}

/// A run of equal board rows: `count` copies of the authored row `row`, stacked in this order. A chef-level
/// row's copies show `title` as their badge (empty: the authored text).
struct BoardRun : platform::Reflected {
  SKILLET_RECORD(BoardRun)
  platform::ObjectRef row;  ///< the authored row (inactive; it stays as it is and is never stacked)
  int count = 1;            ///< copies of it
  std::string title;        ///< badge of a chef-level row's copies
};

class FinalAreaScript : public platform::Component {
  SKILLET_COMPONENT(FinalAreaScript)
 public:
  platform::ObjectRef plateRight;              ///< right diner's plate: one child anchor per meal kind
  platform::ObjectRef plateLeft;               ///< left diner's plate: one child anchor per meal kind
  platform::ObjectRef fatManRight;             ///< right diner (has an Animator with a "clap" trigger)
  platform::ObjectRef fatManLeft;              ///< left diner
  int manRightMealCount = 0;                   ///< meals on the right plate: stack slot of its next meal
  int manLeftMealCount = 0;                    ///< meals on the left plate
  std::vector<platform::ObjectRef> scoreList;  ///< score rows, lowest first; index = score
  std::vector<platform::ObjectRef> scoreListWithLevels;  ///< every row, chef-level ones too, bottom first
  float scoreIntervalY = 6.5f;                           ///< world units between two rows
  float cursorY = -0.4f;                         ///< local Y of the next row while the board is laid out
  std::vector<platform::Color> GradientColors;   ///< gradient stops of the score rows, bottom to top
  std::vector<platform::Color> ChefLevelColors;  ///< colours of the chef-level rows, in stacking order
  int chefLevelIndex = 0;                        ///< next entry of ChefLevelColors
  int index1 = 0;                                ///< start stop of the gradient segment being painted
  int index2 = 1;                                ///< end stop of that segment
  platform::ObjectRef moneyPrefab;  ///< one money piece; its world position is the foot of the stack
  platform::CompRef<platform::VirtualCamera> vcamMoney;  ///< watches the money stack (with a CameraFollow)
  platform::ObjectRef winParticle;  ///< celebration effect, switched on when the level is won
  /// The board as runs of copies of a few authored rows, bottom first (the scene then carries each kind of
  /// row once instead of the whole board): made into rows, and appended to scoreListWithLevels (and a score
  /// row's copies to scoreList), when the area is created.
  std::vector<BoardRun> boardRows;

  /// Makes the rows of boardRows (once; later calls do nothing): score rows are named "Score001", ...,
  /// chef-level rows "Chef1", ..., in the board's order.
  void awake() override;
  void BuildBoard();

  /// Paints the rows with the gradient and the chef-level colours and stacks them at scoreIntervalY (a row
  /// with a height of its own takes that much room).
  void start() override;

 private:
  bool boardBuilt_ = false;
};
