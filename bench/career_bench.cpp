// A career played end to end: the autoplayer plays LEVELS levels (1000 unless given) in one session on a
// fresh data folder, as `run --autoplay` does, and every 100 levels this prints the career's figures: the
// highest board row reached in those levels, the stored high score and whether it rose, the wallet, both
// upgrade levels, the money collected and spent since the first level (spent priced from the content's
// tuning) and whether collected - spent is what the wallet holds; and the block's wall time. At the end the
// number of new high scores and the longest run of levels from one to the next.
//   build/bench/career_bench [LEVELS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildContent.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameKeys.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int kBlock = 100;
constexpr float kDt = 1.f / 60.f;

/// Money paid for the upgrades bought up to `level` (from level 1): first + change x (L - 1) for each L below
/// it.
int64_t spentOn(int64_t first, int64_t change, int level) {
  int64_t sum = 0;
  for (int L = 1; L < level; ++L) sum += first + change * (L - 1);
  return sum;
}

struct Career {
  int64_t collected = 0;
  int64_t spent = 0;
  int bestRowInBlock = -1;
  int highScore = 0;
  int lastHighScore = -1;
  int rises = 0;
  int levelHighScore = 0;  ///< the stored high score after the last level
  int lastNewHigh = 0;     ///< level of the last new high score (0: none yet)
  int newHighs = 0;
  int longestWait = 0;  ///< most levels from one new high score (or the start) to the next
  bool conserved = true;
  std::chrono::steady_clock::time_point blockStart = std::chrono::steady_clock::now();
  double seconds = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  const int levels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  namespace fs = std::filesystem;
  app::GameSession session;
  std::string error;
  const fs::path data = bench::startSession(session, "career-bench", error);
  if (data.empty()) {
    std::fprintf(stderr, "career_bench: %s\n", error.c_str());
    return 1;
  }

  Career c;
  std::printf("%-11s %8s %10s %5s %10s %6s %5s %12s %12s %10s %7s\n", "levels", "best_row", "high_score",
              "rose", "wallet", "income", "bonus", "collected", "spent", "conserved", "seconds");
  app::Autoplayer::Settings settings;
  settings.levels = levels;
  app::Autoplayer& player =
      app::Autoplayer::attach(session.engine(), settings, [&c](const app::LevelReport& r) {
        c.collected += r.collected;
        c.bestRowInBlock = std::max(c.bestRowInBlock, r.row);
        if (const int now = platform::Prefs::get().getInt(GameKeys::kHighScore); now > c.levelHighScore) {
          c.levelHighScore = now;
          c.longestWait = std::max(c.longestWait, r.level - c.lastNewHigh);
          c.lastNewHigh = r.level;
          ++c.newHighs;
        }
        if (r.level % kBlock != 0) return;
        platform::PrefsStore& prefs = platform::Prefs::get();
        const int income = prefs.getInt(GameKeys::kIncomeUpgradeLevel);
        const int bonus = prefs.getInt(GameKeys::kBonusUpgradeLevel);
        int64_t spent = 0;
        if (const auto* cfg = GameConfigBehaviour::currentConfig())
          spent = spentOn(cfg->incomeFirstUpgradeCost, cfg->incomeUpgradeCostChange, income) +
                  spentOn(cfg->bonusFirstUpgradeCost, cfg->bonusUpgradeCostChange, bonus);
        const int high = prefs.getInt(GameKeys::kHighScore);
        const bool rose = high > c.lastHighScore;
        c.rises += rose ? 1 : 0;
        c.lastHighScore = high;
        const bool conserved = c.collected - spent == r.wallet;
        c.conserved = c.conserved && conserved;
        const auto now = std::chrono::steady_clock::now();
        const double secs = std::chrono::duration<double>(now - c.blockStart).count();
        c.seconds += secs;
        c.blockStart = now;
        char span[24];
        std::snprintf(span, sizeof span, "%d-%d", r.level - kBlock + 1, r.level);
        std::printf("%-11s %8d %10d %5s %10d %6d %5d %12lld %12lld %10s %7.1f\n", span, c.bestRowInBlock,
                    high, rose ? "yes" : "NO", r.wallet, income, bonus, static_cast<long long>(c.collected),
                    static_cast<long long>(spent), conserved ? "yes" : "NO", secs);
        std::fflush(stdout);
        c.bestRowInBlock = -1;
      });
  while (!player.finished()) session.step(kDt);
  session.quit();
  std::error_code ec;
  fs::remove_all(data, ec);
  if (!player.error().empty()) {
    std::fprintf(stderr, "career_bench: %s\n", player.error().c_str());
    return 1;
  }
  c.longestWait = std::max(c.longestWait, levels - c.lastNewHigh);
  std::printf("%d new high scores, at most %d levels apart\n", c.newHighs, c.longestWait);
  std::printf("levels %d: %.1f s, high score rose in %d of %d blocks, money conserved at every block: %s\n",
              levels, c.seconds, c.rises, levels / kBlock, c.conserved ? "yes" : "NO");
  return c.conserved ? 0 : 1;
}
