#pragma once
// The engine's current stored preferences: an in-memory store until the app opens the data folder's file.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace platform {

class Prefs : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit Prefs(Engine& engine);
  ~Prefs() override;
  /// The store of the current engine.
  static PrefsStore& get();
  /// The prefs system of an engine.
  static Prefs& of(Engine& e) { return e.system<Prefs>(); }
  /// Opens the store file (DATA/prefs.sqlite3); the previous store is flushed and closed first.
  void open(const std::string& path, PrefsOptions options = PrefsOptions());
  /// Uses an in-memory store (the default).
  void useInMemory();
  PrefsStore& store() { return *store_; }
  /// Hands writes over on their schedule once per frame.
  void onStage(FrameStage stage) override;
  /// Quitting waits until everything is committed.
  void onApplicationQuit() override;

 private:
  Engine& engine_;
  std::unique_ptr<PrefsStore> store_;
};

}  // namespace platform
