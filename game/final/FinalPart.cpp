// The final part of a run controller: the final game's operations are in GameManagerFinalGame.cpp, the
// final service in FinalService.cpp.
#include "game/final/FinalPart.h"

#include "game/run/GameManager.h"

void FinalPart::Start() {
  gm.StartFinalGame();
}

void FinalPart::Update() {
  gm.FinalGameUpdate();
}

std::unique_ptr<RunFinal> makeFinalPart(GameManager& gm) {
  return std::make_unique<FinalPart>(gm);
}
