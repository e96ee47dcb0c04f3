// The store's writer thread: its heap allocations per commit, counted at the allocator on that thread only.
//
// Method.
// - malloc, calloc, realloc and the aligned forms are replaced below (glibc's own entry points do the work),
//   so operator new and SQLite's allocations are all seen. Only the writer thread's count: it is told apart
//   by its name (PrefsWriter::kThreadName), asked of the kernel on every allocation of a thread other than
//   the bench's own.
// - BM_Commit: a store in a fresh folder in /tmp; one iteration writes the keys a level's end writes (the
//   money, the level counters, the meal's progress: 6 keys, new values each time) and flushes, which waits
//   for the commit. The first commits (the file made, the connection opened, the statements prepared) are a
//   warm-up and are not measured: the figure is what every later commit costs.
// - The 20-level run: the game autoplayed headless for 20 levels (seed 7, 1/60 s frames) on a fresh data
//   folder, as `skillet-sprint run --autoplay --levels 20 --seed 7` plays it, and every allocation of the
//   writer thread in it: the store made, the connection opened, every commit. The number of commits is the
//   store's own count, read from its seal afterwards.
//
//   The number of commits depends on the machine: a hand-over that finds the writer still busy with the last
//   one is merged into the next commit.
//
// Summary lines: prefs_commits and prefs_writer_allocs_total (the 20-level run),
// prefs_writer_allocs_per_commit (the run's total over its commits), prefs_writer_allocs_first_commit (a new
// store's first commit: the file made, the connection opened, the statements prepared),
// prefs_writer_allocs_per_later_commit (the run's total less a first commit, over its other commits: unlike
// the plain ratio it does not move with the number of commits), prefs_writer_allocs_per_steady_commit
// (BM_Commit).
//
// Finding what allocates: `prefs_bench --alloc-sites[=N]` plays the 20-level run once, then makes 100 steady
// commits, and prints for each the N (default 12) call sites with the most writer allocations, each with its
// count and stack; the frames are printed as `prefs_bench(+0xOFFSET)` or `libsqlite3.so.0(+0xOFFSET)`;
// addr2line names them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "AllocatorHook.h"
#include "BuildContent.h"
#include "MedianCounters.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/PrefsWriter.h"

// ---- heap allocation counter (writer thread only)
// ----------------------------------------------------------------------------------

namespace {
thread_local bool tBench = false;   // the bench's own thread: never the writer
thread_local bool tWriter = false;  // known to be the writer (a thread is not renamed back)
thread_local bool tInHook = false;  // inside a backtrace: its own allocations are not the writer's
std::atomic<std::size_t> gWriterAllocs{0};

// Stacks of the writer's allocations, for --alloc-sites (fixed storage: recording allocates nothing).
constexpr int kTraceDepth = 24;
constexpr std::size_t kMaxTraces = 1 << 15;
struct AllocTrace {
  void* frames[kTraceDepth];
  int depth;
};
std::atomic<bool> gRecordTraces{false};
AllocTrace* gTraces = nullptr;
std::atomic<std::size_t> gTraceCount{0};

bool isWriterThread() {
  if (tWriter) return true;
  if (tBench) return false;
  char name[16] = {};
  if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0) return false;
  tWriter = std::strcmp(name, platform::prefsdetail::PrefsWriter::kThreadName) == 0;
  return tWriter;
}

}  // namespace

// Every allocation of the program comes here (AllocatorHook.h).
void noteAlloc(std::size_t) {
  if (tInHook || !isWriterThread()) return;
  gWriterAllocs.fetch_add(1, std::memory_order_relaxed);
  if (gRecordTraces.load(std::memory_order_relaxed)) {
    const std::size_t i = gTraceCount.fetch_add(1, std::memory_order_relaxed);
    if (i < kMaxTraces) {
      tInHook = true;
      gTraces[i].depth = ::backtrace(gTraces[i].frames, kTraceDepth);
      tInHook = false;
    }
  }
}

namespace {

std::size_t writerAllocs() {
  return gWriterAllocs.load(std::memory_order_relaxed);
}

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& what) {
  const fs::path dir =
      fs::temp_directory_path() / ("skillet-prefs-bench-" + std::to_string(::getpid()) + "-" + what);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// The commits a store has made: the generation in its seal (0 when it has none).
long long commitsOf(const std::string& path) {
  sqlite3* db = nullptr;
  long long generation = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT generation FROM seal WHERE one = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      generation = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return generation;
}

struct RunResult {
  std::size_t writerAllocs = 0;
  long long commits = 0;
  std::string error;
};

/// The 20 levels autoplayed headless on a fresh data folder.
RunResult playLevels(int levels) {
  RunResult result;
  const fs::path data = freshFolder("run");
  const std::size_t before = writerAllocs();
  {
    app::GameSession session;
    app::Options options;
    options.command = app::Command::Run;
    options.dataDir = data.string();
    options.seed = 7;
    options.autoplay = true;
    options.levels = levels;
    options.contentDir = bench::buildContent();
    std::string error;
    int code = 0;
    if (!session.start(options, error, code)) {
      result.error = error;
      return result;
    }
    app::Autoplayer::Settings settings;
    settings.levels = levels;
    app::Autoplayer& autoplayer = app::Autoplayer::attach(session.engine(), settings, nullptr);
    const long frameLimit = 60L * 600 * levels;  // ten minutes of game time a level
    for (long f = 0; f < frameLimit && !autoplayer.finished() && autoplayer.error().empty(); ++f)
      session.step(options.dt);
    if (!autoplayer.error().empty()) result.error = autoplayer.error();
    if (result.error.empty() && !autoplayer.finished()) result.error = "the levels were not played through";
    session.quit();
  }  // the store is closed: its writer is gone
  result.writerAllocs = writerAllocs() - before;
  result.commits = commitsOf(app::prefsPathIn(data.string()));
  fs::remove_all(data);
  return result;
}

constexpr int kLevels = 20;
constexpr int kWarmUpCommits = 8;

/// Writes what a level's end writes (new values each time) and waits for the commit.
bool writeLevelEnd(platform::PrefsStore& store, int32_t& n) {
  ++n;
  store.setInt("money", 1000 + 37 * n);
  store.setInt("CURRENT_LEVEL", n);
  store.setInt("GAME_TYPE_0", n);
  store.setInt("progressionValue", n % 5);
  store.setInt("currentMealIndex", n % 7);
  store.setInt("highScore", n / 3);
  return store.flush();
}

/// The writer's allocations in a new store's first commit: the file made, the connection opened, the
/// statements prepared (a launch on a store that is there already makes no file).
std::size_t firstCommitAllocs() {
  const fs::path dir = freshFolder("first");
  std::size_t allocs = 0;
  {
    platform::PrefsStore store((dir / "prefs.sqlite3").string());
    int32_t n = 0;
    const std::size_t before = writerAllocs();
    if (writeLevelEnd(store, n)) allocs = writerAllocs() - before;
  }
  fs::remove_all(dir);
  return allocs;
}

void BM_Commit(benchmark::State& state) {
  const fs::path dir = freshFolder("commit");
  {
    platform::PrefsStore store((dir / "prefs.sqlite3").string());
    int32_t n = 0;
    for (int i = 0; i < kWarmUpCommits; ++i) writeLevelEnd(store, n);
    const std::size_t before = writerAllocs();
    for (auto _ : state) {
      if (!writeLevelEnd(store, n)) {
        state.SkipWithError("a commit failed");
        break;
      }
    }
    state.counters["writer_allocs_per_commit"] =
        static_cast<double>(writerAllocs() - before) / static_cast<double>(state.iterations());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Commit)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMicrosecond);

/// Prints the call sites with the most recorded allocations. A site is the stack from the allocator up to the
/// first frame of the program itself (the line of the store that called into SQLite or the library).
void printSites(int count) {
  const std::size_t n = std::min(gTraceCount.load(), kMaxTraces);
  Dl_info self{};
  ::dladdr(reinterpret_cast<void*>(&printSites), &self);
  std::map<std::vector<void*>, std::size_t> sites;
  for (std::size_t i = 0; i < n; ++i) {
    const AllocTrace& t = gTraces[i];
    // The first two frames are this bench's hook and its allocator entry.
    int end = std::min(t.depth, 2);
    while (end < t.depth) {
      Dl_info where{};
      const bool own = ::dladdr(t.frames[end++], &where) && where.dli_fbase == self.dli_fbase;
      if (own) break;
    }
    ++sites[std::vector<void*>(t.frames + std::min(t.depth, 2), t.frames + end)];
  }
  std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
  for (const auto& [stack, c] : sites) order.emplace_back(c, &stack);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("%zu writer allocations recorded at %zu call sites%s\n", n, sites.size(),
              gTraceCount.load() > kMaxTraces ? " (the first ones only)" : "");
  for (int i = 0; i < count && i < static_cast<int>(order.size()); ++i) {
    std::printf("\n--- %zu allocations at:\n", order[static_cast<std::size_t>(i)].first);
    std::fflush(stdout);
    const std::vector<void*>& stack = *order[static_cast<std::size_t>(i)].second;
    ::backtrace_symbols_fd(stack.data(), static_cast<int>(stack.size()), STDOUT_FILENO);
  }
}

}  // namespace

int main(int argc, char** argv) {
  tBench = true;
  platform::log::setEchoToStderr(false);
  {
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder now
  }
  std::vector<char*> args;
  int sites = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--alloc-sites", 13) == 0) {
      sites = argv[i][13] == '=' ? std::max(1, std::atoi(argv[i] + 14)) : 12;
      continue;
    }
    args.push_back(argv[i]);
  }
  if (sites > 0) {
    gTraces = static_cast<AllocTrace*>(std::calloc(kMaxTraces, sizeof(AllocTrace)));
    gRecordTraces = true;
    const RunResult r = playLevels(kLevels);
    gRecordTraces = false;
    if (!r.error.empty()) std::fprintf(stderr, "error: %s\n", r.error.c_str());
    std::printf("prefs_commits %lld\nprefs_writer_allocs_total %zu\n", r.commits, r.writerAllocs);
    printSites(sites);

    // The same for steady commits alone: what every commit costs once the store is open.
    const fs::path dir = freshFolder("sites");
    {
      platform::PrefsStore store((dir / "prefs.sqlite3").string());
      int32_t level = 0;
      for (int i = 0; i < kWarmUpCommits; ++i) writeLevelEnd(store, level);
      gTraceCount = 0;
      gRecordTraces = true;
      constexpr int kCommits = 100;
      for (int i = 0; i < kCommits; ++i) writeLevelEnd(store, level);
      gRecordTraces = false;
      std::printf("\n==== %d steady commits of 6 keys each\n", kCommits);
      printSites(sites);
    }
    fs::remove_all(dir);
    return r.error.empty() ? 0 : 1;
  }

  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  // The run is deterministic: one play gives its figures.
  const RunResult run = playLevels(kLevels);
  if (!run.error.empty()) {
    std::fprintf(stderr, "error: %s\n", run.error.c_str());
    return 1;
  }
  if (run.commits <= 0) {
    std::fprintf(stderr, "error: the run's store holds no seal\n");
    return 1;
  }
  if (run.writerAllocs == 0) {
    std::fprintf(stderr, "error: no allocation of a thread named %s was seen\n",
                 platform::prefsdetail::PrefsWriter::kThreadName);
    return 1;
  }
  const std::size_t first = firstCommitAllocs();
  std::printf("%d levels: %lld commits, %zu writer allocations; a new store's first commit: %zu\n\n", kLevels,
              run.commits, run.writerAllocs, first);

  bench::MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (collector.failed) return 1;

  std::printf("\n");
  std::printf("prefs_commits %lld\n", run.commits);
  std::printf("prefs_writer_allocs_total %zu\n", run.writerAllocs);
  std::printf("prefs_writer_allocs_per_commit %.1f\n",
              static_cast<double>(run.writerAllocs) / static_cast<double>(run.commits));
  std::printf("prefs_writer_allocs_first_commit %zu\n", first);
  if (run.commits > 1 && run.writerAllocs >= first)
    std::printf("prefs_writer_allocs_per_later_commit %.1f\n",
                static_cast<double>(run.writerAllocs - first) / static_cast<double>(run.commits - 1));
  if (!collector.counters.empty())
    std::printf("prefs_writer_allocs_per_steady_commit %.1f\n", collector.get("writer_allocs_per_commit"));
  return 0;
}
