// The final part of a run controller: the final game is in FinalGame.cpp, the final service in
// FinalService.cpp.
#include "game/final/FinalPart.h"

std::unique_ptr<RunFinal> makeFinalPart(GameManager& gm) {
  return std::make_unique<FinalPart>(gm);
}
