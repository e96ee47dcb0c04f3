// The real game's frame: Level 1 of the bundled content played headless at 1/60 s by the autoplayer, with
// the heap allocations and the time of every frame, per phase of the level:
//
//   start    the start screen, nobody touching it (the autoplayer is held back for 660 frames)
//   run      from the first press to the finish line: doors, tosses between the pans, deposit areas
//   final    the final game: bonus meals stacked in both pans, stack tosses, fork hands
//   service  the final service, the money stack and the score board, up to the win panel's next button
//   idle     the win panel with its next button, nobody touching it (600 frames after the autoplayer is done)
//
// Method.
// - Allocations are counted by the replaced global operator new below, on the bench's thread only (the
//   preferences store commits on a writer thread of its own; that is not frame work). Only the engine's
//   step is counted, nothing the bench does between frames.
// - The first frames of each phase are a warm-up and are not measured (buffers reaching their working size,
//   the first use of a label's text, ...): 60 frames for start, run and idle, 30 for final and service.
// - Every measured frame is an event frame or a steady frame. An event frame is one in which the game did
//   something that creates or rebuilds scene state, which may allocate (making scene objects allocates):
//   an object was created or destroyed (a meal, plate, money icon or money stack piece), a trigger contact
//   began or ended (a door, a deposit area, a new-meal trigger, the finish, a fork hand), more tweens or
//   routines run than after the frame before (a toss, a pulse, a money flight started), the pointer went down
//   or up, the meal in the pans or its cooking value changed, a stack, the deposited plates or the money
//   earned changed, or the run or final-game flag changed. All the other frames are steady.
// - The figures reported for a phase: the allocations per steady frame (their count over the steady frames
//   divided by the number of those frames; this is the figure that must be 0), the median over all measured
//   frames, and the mean per event frame for reference. The autoplayer (a test player, not the game) is fed
//   inside the engine's input stage; its own allocations are bracketed by two marker input sources and
//   reported apart ("autoplayer"), not in the game's count.
// - ns per frame: the median of the measured frames' wall time (events included). A headless run draws
//   nothing, so this is simulation, UI and game logic only; wall time swings with the machine's load, so
//   compare builds on a quiet machine (or count instructions under callgrind).
// - One play is printed phase by phase first; then the level is played 5 times (one benchmark repetition
//   each, on a fresh data folder in /tmp, seed 1) and the summary lines give the median over those plays.
//   The plays are deterministic, so the allocation counts come out the same every time.
//
// Finding what allocates: `game_bench --alloc-backtrace[=N]` plays the level once and prints the stack of
// the first N (default 5) allocations made in steady frames, with their phase and frame;
// `--alloc-backtrace-events[=N]` prints those of event frames too (at most 64 per frame). The frames are
// printed as `game_bench(+0xOFFSET)`; `addr2line -Cfpie game_bench 0xOFFSET...` names them.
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

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

// ---- heap allocation counter ----------------------------------------------------------------------------------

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

void noteAlloc(std::size_t n) {
  if (!tCounting) return;
  ++gAllocs;
  if (gRecordTraces && gTraceCount < kTracesPerFrame) {
    AllocTrace& t = gTraces[static_cast<std::size_t>(gTraceCount++)];
    t.bytes = n;
    t.depth = ::backtrace(t.frames, kTraceDepth);  // warmed up at start: allocates nothing here
  }
}

void* countedAlloc(std::size_t n) {
  noteAlloc(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::size_t align) {
  noteAlloc(n);
  const std::size_t rounded = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  noteAlloc(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  noteAlloc(n);
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kStartFrames = 660;      // the start screen is left alone this long before the autoplayer comes
constexpr int kIdleFrames = 660;       // the win panel is left alone this long after the autoplayer is done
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
  return after.objects != before.objects || after.created != before.created || after.touching != before.touching || after.tweens > before.tweens ||
         after.routines > before.routines || after.pointerChanged || after.meal != before.meal ||
         after.mealValue != before.mealValue || after.right != before.right || after.left != before.left ||
         after.plates != before.plates || after.collected != before.collected || after.started != before.started ||
         after.finalStarted != before.finalStarted;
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
  int frames = 0;  // all frames of the phase, warm-up included
  std::vector<std::size_t> allocs;  // per measured frame (the game's; the autoplayer's are taken out)
  std::vector<bool> events;
  std::vector<double> ns;
  std::size_t autoplayerAllocs = 0;

  std::size_t measured() const { return allocs.size(); }
  std::size_t steadyFrames() const { return static_cast<std::size_t>(std::count(events.begin(), events.end(), false)); }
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
  std::string error;  // empty when the level was played through
};

int gBacktraceBudget = 0;     // --alloc-backtrace: allocations still to print
bool gBacktraceEvents = false;  // --alloc-backtrace-events: event frames' allocations are printed too

void printTraces(int phase, long frame, bool event) {
  for (int i = 0; i < gTraceCount && gBacktraceBudget > 0; ++i, --gBacktraceBudget) {
    const AllocTrace& t = gTraces[static_cast<std::size_t>(i)];
    std::fprintf(stderr, "\n--- %s-frame allocation: phase %s, frame %ld, %zu bytes\n", event ? "event" : "steady",
                 kPhaseNames[phase], frame, t.bytes);
    std::fflush(stderr);
    ::backtrace_symbols_fd(t.frames, t.depth, STDERR_FILENO);
  }
}

/// Plays Level 1 once on a fresh data folder and measures every phase.
LevelResult playLevel1(int run) {
  LevelResult result;
  for (PhaseStats& p : result.phases) {
    p.allocs.reserve(8192);
    p.events.reserve(8192);
    p.ns.reserve(8192);
  }
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() /
                        ("skillet-game-bench-" + std::to_string(::getpid()) + "-" + std::to_string(run));
  fs::remove_all(data);

  app::GameSession session;
  app::Options options;
  options.command = app::Command::Run;
  options.dataDir = data.string();
  options.seed = 1;
  std::string error;
  int code = 0;
  if (!session.start(options, error, code)) {
    result.error = error;
    return result;
  }
  platform::Engine& engine = session.engine();

  app::Autoplayer* autoplayer = nullptr;
  std::size_t beforePlayer = 0, afterPlayer = 0;
  Phase phase = kStart;
  int phaseFrame = 0;
  int idleFrames = 0;
  bool levelSeen = false;
  platform::CompRef<GameManager> gmRef;
  Snapshot before = snapshot(engine, nullptr);

  for (long frame = 1; frame <= kFrameLimit; ++frame) {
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
      if (levelSeen) {
        result.error = "the level scene went away before the win panel";
        break;
      }
      platform::SceneObject* o = engine.find("GameManager");
      gm = o ? o->getComponent<GameManager>() : nullptr;
      if (!gm) continue;  // the loader's frame: the level scene comes next
      gmRef = gm;
      levelSeen = true;
      before = snapshot(engine, gm);
      continue;  // the level's first frame: its start is the start screen's warm-up
    }
    const Snapshot after = snapshot(engine, gm);
    const bool event = isEvent(before, after);
    before = after;

    // The frame belongs to the phase the game was in when it began.
    PhaseStats& stats = result.phases[static_cast<std::size_t>(phase)];
    ++stats.frames;
    if (phaseFrame++ >= kWarmUp[phase]) {
      stats.allocs.push_back(frameAllocs - playerAllocs);
      stats.events.push_back(event);
      stats.ns.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()));
      stats.autoplayerAllocs += playerAllocs;
      if ((!event || gBacktraceEvents) && frameAllocs - playerAllocs > 0 && gBacktraceBudget > 0)
        printTraces(phase, frame, event);
    }

    // The next frame's phase.
    Phase next = phase;
    switch (phase) {
      case kStart:
        if (phaseFrame >= kStartFrames && !autoplayer) {
          auto& input = platform::Input::of(engine);
          input.addSource(std::make_unique<Marker>(&beforePlayer));
          app::Autoplayer::Settings settings;
          settings.levels = 1;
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
  if (result.error.empty() && phase != kIdle) result.error = "the level was not played through in ten minutes";
  session.quit();
  fs::remove_all(data);
  return result;
}

void printPhases(const LevelResult& r) {
  for (int p = 0; p < kPhaseCount; ++p) {
    const PhaseStats& s = r.phases[static_cast<std::size_t>(p)];
    std::printf(
        "  %-8s frames %5d measured %5zu steady %5zu | allocs per steady frame %.3f, median %.0f, per event frame "
        "%.1f | autoplayer allocs %zu | ns per frame median %.0f\n",
        kPhaseNames[p], s.frames, s.measured(), s.steadyFrames(), s.steadyAllocsPerFrame(), s.medianAllocs(),
        s.eventAllocsPerFrame(), s.autoplayerAllocs, s.medianNs());
  }
}

int gRun = 0;

void BM_Level1(benchmark::State& state) {
  for (auto _ : state) {
    const LevelResult r = playLevel1(gRun++);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    for (int p = 0; p < kPhaseCount; ++p) {
      const PhaseStats& s = r.phases[static_cast<std::size_t>(p)];
      const std::string name = kPhaseNames[p];
      state.counters["allocs_" + name] = s.steadyAllocsPerFrame();
      state.counters["median_allocs_" + name] = s.medianAllocs();
      state.counters["ns_" + name] = s.medianNs();
    }
  }
}
BENCHMARK(BM_Level1)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

/// Keeps the median counters of the level's repetitions for the summary lines.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> counters;
  bool failed = false;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) failed = true;
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      for (const auto& [name, c] : r.counters) counters[name] = c.value;
    }
  }
  double get(const std::string& name) const {
    auto it = counters.find(name);
    return it == counters.end() ? NAN : it->second;
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::log::setEchoToStderr(false);
  {
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder now, not inside a counted allocation
  }
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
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
    const LevelResult r = playLevel1(0);
    printPhases(r);
    if (!r.error.empty()) std::fprintf(stderr, "error: %s\n", r.error.c_str());
    return r.error.empty() ? 0 : 1;
  }

  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  // One play of the level first, phase by phase, for the reader.
  const LevelResult first = playLevel1(gRun++);
  if (!first.error.empty()) {
    std::fprintf(stderr, "error: %s\n", first.error.c_str());
    return 1;
  }
  std::printf("Level 1, one play:\n");
  printPhases(first);
  std::printf("\n");
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (collector.failed) return 1;
  if (collector.counters.empty()) return 0;  // --benchmark_filter left the level out

  std::printf("\n");
  std::printf("game_allocs_per_frame_start %.3f\n", collector.get("allocs_start"));
  std::printf("game_allocs_per_frame_run %.3f\n", collector.get("allocs_run"));
  std::printf("game_allocs_per_frame_final %.3f\n", collector.get("allocs_final"));
  std::printf("game_allocs_per_frame_service %.3f\n", collector.get("allocs_service"));
  std::printf("game_allocs_per_frame_idle %.3f\n", collector.get("allocs_idle"));
  std::printf("game_frame_ns_start %.0f\n", collector.get("ns_start"));
  std::printf("game_frame_ns_run %.0f\n", collector.get("ns_run"));
  std::printf("game_frame_ns_final %.0f\n", collector.get("ns_final"));
  std::printf("game_frame_ns_idle %.0f\n", collector.get("ns_idle"));
  return 0;
}
