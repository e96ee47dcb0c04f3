// The real game's frames: twenty levels of the bundled content played in a row, headless at 1/60 s, by the
// autoplayer (it presses next after every win), with the heap allocations and the time of every frame, per
// level and per phase of a level:
//
//   start    the start screen (on the first level nobody touches it for 660 frames; later levels go on at
//   once) run      from the first press to the finish line: doors, tosses between the pans, deposit areas
//   final    the final game: bonus meals stacked in both pans, stack tosses, fork hands
//   service  the final service (on late levels with well over 100 money icons), the money stack and the score
//            board, up to the win panel's next button and its press
//   idle     the last level's win panel, nobody touching it (660 frames after the autoplayer is done)
//
// Method.
// - Allocations are counted at the allocator: malloc, calloc, realloc and the aligned forms are replaced
//   below (glibc's own entry points do the work), so operator new and the allocations of Bullet, SQLite,
//   SDL and the C library are all seen; only those of the bench's thread count (the preferences store
//   commits on a writer thread of its own) and only inside the engine's step.
// - The frames in which a scene is loaded (the loader, every level change) are counted apart; each level's
//   first frame is not measured. The first frames of each phase are a warm-up and are not measured either
//   (buffers reaching their working size, the first use of a label's text, ...): 60 frames for start, run
//   and idle, 30 for final and service.
// - Every measured frame is an event frame or a steady frame. An event frame is one in which the game did
//   something that creates or rebuilds scene state, which may allocate (making scene objects allocates):
//   an object was created or destroyed (a meal, plate, money icon or money stack piece), a trigger contact
//   began or ended (a door, a deposit area, a new-meal trigger, the finish, a fork hand), more tweens or
//   routines run than after the frame before (a toss, a pulse, a money flight started), the pointer went down
//   or up, the meal in the pans or its cooking value changed, a stack, the deposited plates or the money
//   earned changed, or the run or final-game flag changed. All the other frames are steady.
// - The figures: the allocations in all steady frames of all levels (`game_allocs_steady_frames_total`, the
//   figure that must be 0) and, per phase of the first level, the allocations per steady frame; the
//   autoplayer (a test player, not the game) is fed inside the engine's input stage and its allocations are
//   bracketed by two marker input sources and left out.
// - ns per frame: the median of a phase's measured frames' wall time (events included), for the first and
//   for the last (late) level. A headless run draws nothing, so this is simulation, UI and game logic only;
//   wall time swings with the machine's load, so compare builds on a quiet machine.
// - One play is printed first (the first and the last level phase by phase, and every phase that allocated
//   in a steady frame); then the run is played 3 times (one benchmark repetition each, on a fresh data
//   folder in /tmp, seed 1) and the summary lines give the median over those plays. The plays are
//   deterministic, so the allocation counts come out the same every time.
//
// Finding what allocates: `game_bench --alloc-backtrace[=N]` plays the run once and prints the stack of
// the first N (default 5) allocations made in steady frames, with their level, phase and frame;
// `--alloc-backtrace-events[=N]` prints those of event frames too (at most 64 per frame). The frames are
// printed as `game_bench(+0xOFFSET)`; `addr2line -Cfpie game_bench 0xOFFSET...` names them.
//
// `--hold-prefs-writer` holds the store's writer thread for the whole play (only a commit waited for, as a
// purchase's, gets through): every hand-over then finds the last one still waiting for it, as behind a slow
// commit on a loaded machine, and the steady frames show what that hand-over costs.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "AllocatorHook.h"
#include "BuildContent.h"
#include "MedianCounters.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

// ---- heap allocation counter
// ----------------------------------------------------------------------------------

namespace {
thread_local bool tCounting = false;  // true on the bench's thread while a frame is stepped
std::size_t gAllocs = 0;              // allocations counted (bench thread only)

// Backtraces of allocations, kept for the frame being stepped (fixed storage: recording allocates nothing).
constexpr int kTraceDepth = 40;
constexpr int kTracesPerFrame = 64;
struct AllocTrace {
  void* frames[kTraceDepth];
  int depth;
  std::size_t bytes;
};
bool gRecordTraces = false;
std::array<AllocTrace, kTracesPerFrame> gTraces;
int gTraceCount = 0;

}  // namespace

// Every allocation of the program comes here (AllocatorHook.h).
void noteAlloc(std::size_t n) {
  if (!tCounting) return;
  ++gAllocs;
  if (gRecordTraces && gTraceCount < kTracesPerFrame) {
    AllocTrace& t = gTraces[static_cast<std::size_t>(gTraceCount++)];
    t.bytes = n;
    t.depth = ::backtrace(t.frames, kTraceDepth);  // warmed up at start: allocates nothing here
  }
}

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kStartFrames = 660;  // the start screen is left alone this long before the autoplayer comes
constexpr int kIdleFrames = 660;   // the win panel is left alone this long after the autoplayer is done
constexpr long kFrameLimit = 60 * 600;  // ten minutes of game time: the level was not played through

enum Phase : int { kStart, kRun, kFinal, kService, kIdle, kPhaseCount };
constexpr const char* kPhaseNames[kPhaseCount] = {"start", "run", "final", "service", "idle"};
constexpr int kWarmUp[kPhaseCount] = {60, 60, 30, 30, 60};

/// What the bench looks at after each frame to tell an event frame from a steady one.
struct Snapshot {
  std::size_t objects = 0;
  uint64_t created = 0;
  std::size_t touching = 0;
  int tweens = 0;
  int routines = 0;
  bool pointerChanged = false;
  const platform::SceneObject* meal = nullptr;
  float mealValue = 0.f;
  std::size_t right = 0, left = 0, plates = 0;
  int collected = 0;
  bool started = false, finalStarted = false;
};

Snapshot snapshot(platform::Engine& engine, GameManager* gm) {
  Snapshot s;
  s.objects = engine.objectCount();
  s.created = engine.objectsCreated();
  s.touching = platform::Physics::of(engine).touchingPairCount();
  s.tweens = platform::Tweens::of(engine).activeCount();
  s.routines = platform::Routines::of(engine).routineCount();
  const platform::Input& input = platform::Input::of(engine);
  s.pointerChanged = input.pointerDownThisFrame() || input.pointerUpThisFrame();
  if (gm) {
    s.meal = gm->currentMeal.get();
    if (s.meal)
      if (const MealScript* ms = s.meal->getComponent<MealScript>()) s.mealValue = ms->mealValue;
    s.right = gm->RightMealList.size();
    s.left = gm->LeftMealList.size();
    s.plates = gm->depositedPlateList.size();
    s.collected = gm->collectedMoneyInLevel;
    s.started = gm->isGameStarted;
    s.finalStarted = gm->isFinalGameStarted;
  }
  return s;
}

bool isEvent(const Snapshot& before, const Snapshot& after) {
  return after.objects != before.objects || after.created != before.created ||
         after.touching != before.touching || after.tweens > before.tweens ||
         after.routines > before.routines || after.pointerChanged || after.meal != before.meal ||
         after.mealValue != before.mealValue || after.right != before.right || after.left != before.left ||
         after.plates != before.plates || after.collected != before.collected ||
         after.started != before.started || after.finalStarted != before.finalStarted;
}

/// Brackets the autoplayer's feed in the input stage, so its allocations are told apart from the game's.
class Marker : public platform::InputSource {
 public:
  explicit Marker(std::size_t* mark) : mark_(mark) {}
  void feed(platform::Input&, double) override { *mark_ = gAllocs; }

 private:
  std::size_t* mark_;
};

struct PhaseStats {
  int frames = 0;                   // all frames of the phase, warm-up included
  std::vector<std::size_t> allocs;  // per measured frame (the game's; the autoplayer's are taken out)
  std::vector<bool> events;
  std::vector<double> ns;
  std::size_t autoplayerAllocs = 0;

  std::size_t measured() const { return allocs.size(); }
  std::size_t steadyFrames() const {
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), false));
  }
  double steadyAllocsPerFrame() const {
    std::size_t sum = 0, n = 0;
    for (std::size_t i = 0; i < allocs.size(); ++i)
      if (!events[i]) sum += allocs[i], ++n;
    return n ? static_cast<double>(sum) / static_cast<double>(n) : NAN;
  }
  double eventAllocsPerFrame() const {
    std::size_t sum = 0, n = 0;
    for (std::size_t i = 0; i < allocs.size(); ++i)
      if (events[i]) sum += allocs[i], ++n;
    return n ? static_cast<double>(sum) / static_cast<double>(n) : NAN;
  }
  double medianAllocs() const {
    if (allocs.empty()) return NAN;
    std::vector<std::size_t> v = allocs;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return static_cast<double>(v[v.size() / 2]);
  }
  double medianNs() const {
    if (ns.empty()) return NAN;
    std::vector<double> v = ns;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
};

struct LevelResult {
  std::array<PhaseStats, kPhaseCount> phases;
  int level = 0;                // the level number the game played (1 for the first level)
  std::size_t peakObjects = 0;  // most live objects in a frame of the final service (money icons included)
};

struct PlayResult {
  std::vector<LevelResult> levels;
  std::size_t changeFrames = 0;  // frames with a scene load in them (the loader's and every level change)
  std::string error;             // empty when every level was played through
};

bool gHoldWriter = false;       // --hold-prefs-writer
int gBacktraceBudget = 0;       // --alloc-backtrace: allocations still to print
bool gBacktraceEvents = false;  // --alloc-backtrace-events: event frames' allocations are printed too

void printTraces(int level, int phase, long frame, bool event) {
  for (int i = 0; i < gTraceCount && gBacktraceBudget > 0; ++i, --gBacktraceBudget) {
    const AllocTrace& t = gTraces[static_cast<std::size_t>(i)];
    std::fprintf(stderr, "\n--- %s-frame allocation: level %d, phase %s, frame %ld, %zu bytes\n",
                 event ? "event" : "steady", level, kPhaseNames[phase], frame, t.bytes);
    std::fflush(stderr);
    ::backtrace_symbols_fd(t.frames, t.depth, STDERR_FILENO);
  }
}

/// Plays `levelCount` levels in a row on a fresh data folder (the autoplayer presses next after each win)
/// and measures every phase of every level. The first level's start screen and the last level's win panel
/// are left alone for a while, so those two phases have steady frames to measure.
PlayResult playLevels(int run, int levelCount) {
  PlayResult result;
  namespace fs = std::filesystem;
  app::GameSession session;
  std::string error;
  const fs::path data = bench::startSession(session, "game-bench-" + std::to_string(run), error);
  if (data.empty()) {
    result.error = error;
    return result;
  }
  platform::Engine& engine = session.engine();
  if (gHoldWriter) platform::Prefs::of(engine).store().holdWriter(true);
  result.levels.reserve(static_cast<std::size_t>(levelCount));

  app::Autoplayer* autoplayer = nullptr;
  std::size_t beforePlayer = 0, afterPlayer = 0;
  Phase phase = kStart;
  int phaseFrame = 0;
  int idleFrames = 0;
  platform::CompRef<GameManager> gmRef;
  LevelResult* level = nullptr;
  Snapshot before = snapshot(engine, nullptr);
  const long frameLimit = kFrameLimit * levelCount;

  for (long frame = 1; frame <= frameLimit; ++frame) {
    beforePlayer = afterPlayer = 0;
    gTraceCount = 0;
    const std::size_t a0 = gAllocs;
    const auto t0 = std::chrono::steady_clock::now();
    tCounting = true;
    session.step(kDt);
    tCounting = false;
    const auto t1 = std::chrono::steady_clock::now();
    const std::size_t frameAllocs = gAllocs - a0;
    const std::size_t playerAllocs = afterPlayer - beforePlayer;

    GameManager* gm = gmRef.get();
    if (!gm) {
      // The loader's frame or a level change: the next level scene's objects came in this frame.
      ++result.changeFrames;
      platform::SceneObject* o = engine.find("GameManager");
      gm = o ? o->getComponent<GameManager>() : nullptr;
      if (!gm) continue;
      gmRef = gm;
      result.levels.emplace_back();
      level = &result.levels.back();
      for (PhaseStats& p : level->phases) {
        p.allocs.reserve(8192);
        p.events.reserve(8192);
        p.ns.reserve(8192);
      }
      level->level = static_cast<int>(result.levels.size());
      phase = kStart;
      phaseFrame = 0;
      before = snapshot(engine, gm);
      continue;  // the level's first frame: its start is the start screen's warm-up
    }
    const Snapshot after = snapshot(engine, gm);
    const bool event = isEvent(before, after);
    before = after;

    // The frame belongs to the phase the game was in when it began.
    PhaseStats& stats = level->phases[static_cast<std::size_t>(phase)];
    ++stats.frames;
    if (phase == kService) level->peakObjects = std::max(level->peakObjects, after.objects);
    if (phaseFrame++ >= kWarmUp[phase]) {
      stats.allocs.push_back(frameAllocs - playerAllocs);
      stats.events.push_back(event);
      stats.ns.push_back(
          static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()));
      stats.autoplayerAllocs += playerAllocs;
      if ((!event || gBacktraceEvents) && frameAllocs - playerAllocs > 0 && gBacktraceBudget > 0)
        printTraces(level->level, phase, frame, event);
    }

    // The next frame's phase.
    Phase next = phase;
    switch (phase) {
      case kStart:
        if (phaseFrame >= kStartFrames && !autoplayer) {
          auto& input = platform::Input::of(engine);
          input.addSource(std::make_unique<Marker>(&beforePlayer));
          app::Autoplayer::Settings settings;
          settings.levels = levelCount;
          autoplayer = &app::Autoplayer::attach(engine, settings, nullptr);
          input.addSource(std::make_unique<Marker>(&afterPlayer));
        }
        if (gm->isGameStarted) next = kRun;
        break;
      case kRun:
        if (gm->isFinalGameStarted) next = kFinal;
        break;
      case kFinal:
        if (!gm->isFinalGameStarted) next = kService;
        break;
      case kService:
        if (autoplayer && autoplayer->finished()) next = kIdle;
        break;
      case kIdle:
        ++idleFrames;
        break;
      default:
        break;
    }
    if (autoplayer && !autoplayer->error().empty()) {
      result.error = autoplayer->error();
      break;
    }
    if (phase == kIdle && idleFrames >= kIdleFrames) break;
    if (next != phase) {
      phase = next;
      phaseFrame = 0;
    }
  }
  if (result.error.empty() && (phase != kIdle || static_cast<int>(result.levels.size()) != levelCount))
    result.error = "the levels were not played through in ten minutes each";
  session.quit();
  fs::remove_all(data);
  return result;
}

/// Allocations in the steady frames of every phase of every level.
std::size_t steadyAllocsTotal(const PlayResult& r, std::size_t* steadyFrames) {
  std::size_t sum = 0, frames = 0;
  for (const LevelResult& l : r.levels)
    for (const PhaseStats& s : l.phases)
      for (std::size_t i = 0; i < s.allocs.size(); ++i)
        if (!s.events[i]) sum += s.allocs[i], ++frames;
  if (steadyFrames) *steadyFrames = frames;
  return sum;
}

constexpr int kLevels = 20;

void printPhases(const LevelResult& r) {
  for (int p = 0; p < kPhaseCount; ++p) {
    const PhaseStats& s = r.phases[static_cast<std::size_t>(p)];
    if (s.frames == 0) continue;
    std::printf(
        "  %-8s frames %5d measured %5zu steady %5zu | allocs per steady frame %.3f, median %.0f, per event "
        "frame "
        "%.1f | autoplayer allocs %zu | ns per frame median %.0f\n",
        kPhaseNames[p], s.frames, s.measured(), s.steadyFrames(), s.steadyAllocsPerFrame(), s.medianAllocs(),
        s.eventAllocsPerFrame(), s.autoplayerAllocs, s.medianNs());
  }
}

int gRun = 0;

void BM_Levels20(benchmark::State& state) {
  for (auto _ : state) {
    const PlayResult r = playLevels(gRun++, kLevels);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    const LevelResult& first = r.levels.front();
    const LevelResult& late = r.levels.back();
    for (int p = 0; p < kPhaseCount; ++p) {
      const std::string name = kPhaseNames[p];
      const PhaseStats& s = first.phases[static_cast<std::size_t>(p)];
      state.counters["allocs_" + name] = s.steadyAllocsPerFrame();
      state.counters["ns_" + name] = s.medianNs();
      state.counters["ns_late_" + name] = late.phases[static_cast<std::size_t>(p)].medianNs();
    }
    std::size_t steadyFrames = 0;
    state.counters["steady_allocs_total"] = static_cast<double>(steadyAllocsTotal(r, &steadyFrames));
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  }
}
BENCHMARK(BM_Levels20)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::log::setEchoToStderr(false);
  {
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder now, not inside a counted allocation
  }
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hold-prefs-writer") == 0) {
      gHoldWriter = true;
      continue;
    }
    if (std::strncmp(argv[i], "--alloc-backtrace-events", 24) == 0) {
      gBacktraceEvents = true;
      gBacktraceBudget = argv[i][24] == '=' ? std::max(1, std::atoi(argv[i] + 25)) : 5;
      continue;
    }
    if (std::strncmp(argv[i], "--alloc-backtrace", 17) == 0) {
      gBacktraceBudget = argv[i][17] == '=' ? std::max(1, std::atoi(argv[i] + 18)) : 5;
      continue;
    }
    args.push_back(argv[i]);
  }
  if (gBacktraceBudget > 0) {
    gRecordTraces = true;
    const PlayResult r = playLevels(0, kLevels);
    if (!r.error.empty()) std::fprintf(stderr, "error: %s\n", r.error.c_str());
    std::size_t frames = 0;
    const std::size_t allocs = steadyAllocsTotal(r, &frames);
    std::printf("game_allocs_steady_frames_total %zu (in %zu steady frames)\n", allocs, frames);
    return r.error.empty() ? 0 : 1;
  }

  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  // One play first, phase by phase for the first and the last level, for the reader.
  const PlayResult first = playLevels(gRun++, kLevels);
  if (!first.error.empty()) {
    std::fprintf(stderr, "error: %s\n", first.error.c_str());
    return 1;
  }
  std::size_t steadyFrames = 0;
  const std::size_t steadyAllocs = steadyAllocsTotal(first, &steadyFrames);
  std::printf("%d levels, one play (%zu level-change frames):\n", kLevels, first.changeFrames);
  std::printf("level 1:\n");
  printPhases(first.levels.front());
  std::printf("level %d (final service up to %zu live objects):\n", first.levels.back().level,
              first.levels.back().peakObjects);
  printPhases(first.levels.back());
  std::printf("steady frames of all levels: %zu, allocations in them: %zu\n", steadyFrames, steadyAllocs);
  for (const LevelResult& l : first.levels)
    for (int p = 0; p < kPhaseCount; ++p) {
      const PhaseStats& s = l.phases[static_cast<std::size_t>(p)];
      std::size_t a = 0;
      for (std::size_t i = 0; i < s.allocs.size(); ++i)
        if (!s.events[i]) a += s.allocs[i];
      if (a) std::printf("  level %d %s: %zu allocations in steady frames\n", l.level, kPhaseNames[p], a);
    }
  std::printf("\n");
  bench::MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (collector.failed) return 1;
  if (collector.counters.empty()) return 0;  // --benchmark_filter left the run out

  std::printf("\n");
  std::printf("game_allocs_steady_frames_total %.0f\n", collector.get("steady_allocs_total"));
  std::printf("game_steady_frames %.0f\n", collector.get("steady_frames"));
  for (const char* ph : {"start", "run", "final", "service", "idle"})
    std::printf("game_allocs_per_frame_%s %.3f\n", ph, collector.get(std::string("allocs_") + ph));
  for (const char* ph : {"start", "run", "final", "service", "idle"})
    std::printf("game_frame_ns_%s %.0f\n", ph, collector.get(std::string("ns_") + ph));
  for (const char* ph : {"run", "final", "service"})
    std::printf("game_frame_ns_late_%s %.0f\n", ph, collector.get(std::string("ns_late_") + ph));
  return 0;
}
