#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SystemOrder.h"

using namespace platform;

namespace {

std::vector<std::string>* g_calls = nullptr;

template <SystemOrder Rank, char Name>
class Recorder : public EngineSystem {
 public:
  explicit Recorder(Engine&) {}
  SystemOrder order() const override { return Rank; }
  void onStage(FrameStage stage) override {
    if (stage == FrameStage::Update && g_calls) g_calls->push_back(std::string(1, Name));
  }
};

using Early = Recorder<SystemOrder::Input, 'a'>;
using Middle = Recorder<SystemOrder::Tweens, 'b'>;
using Late = Recorder<SystemOrder::Graphics, 'c'>;

// The order inside a stage is the rank table's, not the order the systems happened to be made in.
TEST(SystemOrder, SystemsStepByRankWhateverTheirCreationOrder) {
  std::vector<std::string> calls;
  g_calls = &calls;
  Engine engine;
  engine.system<Late>();
  engine.system<Early>();
  engine.system<Middle>();
  engine.step(1.f / 60.f);
  g_calls = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

// A system made during another's stage step is stepped from its rank on, and the running one once.
class Spawner : public EngineSystem {
 public:
  explicit Spawner(Engine& e) : engine_(e) {}
  SystemOrder order() const override { return SystemOrder::Prefs; }
  void onStage(FrameStage stage) override {
    if (stage != FrameStage::Update) return;
    if (g_calls) g_calls->push_back("spawner");
    engine_.system<Early>();  // ranks before this one: must not make the spawner step twice
    engine_.system<Late>();   // ranks after: steps in this same stage
  }

 private:
  Engine& engine_;
};

TEST(SystemOrder, ASystemMadeDuringAStageStepsOnceFromItsRank) {
  std::vector<std::string> calls;
  g_calls = &calls;
  Engine engine;
  engine.system<Spawner>();
  engine.step(1.f / 60.f);
  g_calls = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"spawner", "c"}));
}

}  // namespace
