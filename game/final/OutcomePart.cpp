// The outcome part of a run controller: what the run asks of the outcome and the score board. Their
// operations are in GameManagerOutcome.cpp and GameManagerScore.cpp.
#include "game/run/GameManager.h"
#include "game/run/RunParts.h"

namespace {

class OutcomePart final : public RunOutcome {
 public:
  explicit OutcomePart(GameManager& gm) : gm(gm) {}
  void MarkStoredHighScore() override { gm.ApplyStoredHighScoreMark(); }
  void CompletedElsewhere(Reusable::Enumeration::LevelType type) override {
    gm.LevelCompletedElsewhere(type);
  }

 private:
  GameManager& gm;
};

}  // namespace

std::unique_ptr<RunOutcome> makeOutcomePart(GameManager& gm) {
  return std::make_unique<OutcomePart>(gm);
}
