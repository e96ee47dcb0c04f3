// The wallet part of a run controller: what the run asks of the upgrades and the money bar. The upgrade
// operations themselves are in GameManagerUpgrades.cpp.
#include "game/run/GameManager.h"
#include "game/run/RunParts.h"

namespace {

class WalletPart final : public RunWallet {
 public:
  explicit WalletPart(GameManager& gm) : gm(gm) {}
  void RefreshUpgrades() override { gm.GetUpgradeInfos(); }
  void RefreshMoneyBar() override { gm.RefreshMoneyBarText(); }

 private:
  GameManager& gm;
};

}  // namespace

std::unique_ptr<RunWallet> makeWalletPart(GameManager& gm) {
  return std::make_unique<WalletPart>(gm);
}
