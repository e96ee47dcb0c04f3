#pragma once
// One run of the game: the engine with every system, the data folder, the stored preferences, the trace
// and the content, started on the first scene of the build list (or the one asked for). The window and
// the headless runner both drive a session frame by frame.
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/FolderLock.h"

namespace app {

/// Counts the error lines logged during a session: a run that logged one exits with 1.
class ErrorCounter : public platform::LogSink {
 public:
  ErrorCounter() { platform::log::addSink(this); }
  ~ErrorCounter() override { platform::log::removeSink(this); }
  ErrorCounter(const ErrorCounter&) = delete;
  ErrorCounter& operator=(const ErrorCounter&) = delete;
  void write(platform::LogLevel level, std::string_view) override {
    if (level == platform::LogLevel::Error) ++errors_;
  }
  int errors() const { return errors_; }

 private:
  int errors_ = 0;
};

/// Registers the component and record types of the engine, the framework and the game (once).
void registerAllTypes();

/// The bundled content: a content folder or archive next to the program (or in an installed tree's
/// share/skillet-sprint); `programPath` is the command's own path (argv[0]).
std::string bundledContentDir(const std::string& programPath);

class GameSession {
 public:
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Opens the data folder, the store, the trace and the content (unless openContent did), and loads the
  /// first scene. On failure returns false with a one-line reason and the exit code to use (1 content or
  /// a data folder another game holds, 2 arguments).
  bool start(const Options& options, std::string& error, int& exitCode);
  /// Opens the content and starts reading its scenes ahead (SceneManager::readAhead), so that they are
  /// read while the window opens; start then finds it open. False (exit code 1) as for start.
  bool openContent(const Options& options, std::string& error, int& exitCode);
  /// Steps one frame.
  void step(float dt) { engine_->step(dt); }
  /// Runs the quit steps: components' application-quit steps, the store committed.
  void quit();
  platform::Engine& engine() { return *engine_; }
  /// Error lines logged since start.
  int errorCount() const { return errors_.errors(); }

 private:
  ErrorCounter errors_;
  platform::FolderLock dataLock_;  ///< the data folder, for this game alone
  std::unique_ptr<platform::Engine> engine_;
  bool quitDone_ = false;
  bool contentOpen_ = false;
};

}  // namespace app
