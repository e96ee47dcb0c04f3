// The final part of a run controller: what the run asks of the final game and the final service. Their
// operations are in GameManagerFinalGame.cpp and GameManagerFinalService.cpp.
#include "game/run/GameManager.h"
#include "game/run/RunParts.h"

namespace {

class FinalPart final : public RunFinal {
 public:
  explicit FinalPart(GameManager& gm) : gm(gm) {}
  void Start() override { gm.StartFinalGame(); }
  void Update() override { gm.FinalGameUpdate(); }
  platform::Routine DepositedService() override { return gm.FinalDepositedServiceStartCoroutine(); }
  platform::Routine Service() override { return gm.FinalServiceCoroutine(); }

 private:
  GameManager& gm;
};

}  // namespace

std::unique_ptr<RunFinal> makeFinalPart(GameManager& gm) {
  return std::make_unique<FinalPart>(gm);
}
