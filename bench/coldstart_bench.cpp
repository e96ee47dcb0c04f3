// Cold start: from starting the game's process to its first presented frame, in a window of SDL's
// offscreen driver (no display needed) with the dummy audio driver. Each run is a new process on the same
// data folder (a returning player; the first, uncounted run makes it); the game says when its first frame
// was presented (--first-frame-probe, on the monotonic clock both processes share) and quits.
//
//   cold_start_to_first_frame_ms V       median of the runs
//   cold_start_to_first_frame_ms_min V   fastest run
//   cold_start_to_first_frame_ms_max V   slowest run
//
// Wall time swings with the machine's load; compare builds on a quiet machine.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 9;

/// One start of the game: milliseconds from the spawn to its first presented frame, or a negative value.
double coldStart(const std::string& game, const std::string& dataDir) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
      env.emplace_back(*e);
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {game, "--data-dir", dataDir, "--window", "540x960", "--first-frame-probe"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return -1;
  }
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::string key = "first_frame_presented_ns ";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return -1;
  const long long presented = std::atoll(text.c_str() + at + key.size());
  const long long started =
      std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
  return static_cast<double>(presented - started) / 1e6;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path game = exe.parent_path().parent_path() / "skillet-sprint";
  if (ec || !fs::exists(game)) {
    std::fprintf(stderr, "error: no game program at %s\n", game.c_str());
    return 1;
  }
  const fs::path data = fs::temp_directory_path() / ("skillet-coldstart-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  if (coldStart(game.string(), data.string()) <
      0) {  // makes the data folder; the program's files are read once
    std::fprintf(stderr,
                 "error: the game did not present a frame (a backend build on SDL's offscreen driver?)\n");
    fs::remove_all(data);
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    const double v = coldStart(game.string(), data.string());
    if (v < 0) {
      std::fprintf(stderr, "error: run %d presented no frame\n", i + 1);
      fs::remove_all(data);
      return 1;
    }
    ms.push_back(v);
  }
  fs::remove_all(data);
  std::sort(ms.begin(), ms.end());
  std::printf("cold_start_to_first_frame_ms %.1f\n", ms[ms.size() / 2]);
  std::printf("cold_start_to_first_frame_ms_min %.1f\n", ms.front());
  std::printf("cold_start_to_first_frame_ms_max %.1f\n", ms.back());
  return 0;
}
