#pragma once
// Scene loading: the build list (content/scenes.json, index = build index), loads by name or index
// that replace the current scene at the end of the frame, and the checks behind them. A scene that is
// unknown or broken is refused as a whole: every fault is logged as one error line naming file,
// object path and field, nothing of it is created and the current scene stays. A scene read and checked
// once is kept in that checked form for the rest of the run: the next load of it (the next level, a
// retry) only builds it. The scenes of the build list can be read and checked ahead, on threads of their
// own, while the game plays (readAhead), so that not even the first change to a level reads it in the
// frame the player sees.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentFolder.h"
#include "platform/content/SceneDescription.h"
#include "platform/core/Engine.h"

namespace platform {

class SceneManager : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit SceneManager(Engine& engine);
  ~SceneManager() override;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// The scene manager of an engine / of the running engine.
  static SceneManager& of(Engine& engine) { return engine.system<SceneManager>(); }
  static SceneManager& get() { return of(Engine::current()); }

  /// Opens a content folder or archive as the engine's Assets content and reads its build list
  /// (scenes.json); false (logged) when it cannot be opened (a damaged archive) or the list is missing
  /// or malformed, which leaves the build list empty.
  bool setContentFolder(const std::string& root);
  /// Whether every compact scene of an archive is of the format this game reads (a folder has none);
  /// false with one line naming the archive, the entry and the versions.
  static bool checkCompactForms(const AssetSource& source, std::string& error);
  /// Reads the build list of the content already open in the engine's Assets (false, logged, as above).
  bool useAssetsContent();
  const ContentFolder& contentFolder() const { return folder_; }
  /// Registry the component types are looked up in (default: TypeRegistry::global()).
  void setRegistry(const TypeRegistry& registry);

  /// Reads and checks, on a thread of its own, every scene of the build list not checked yet, one at a
  /// time in build-list order (each reader freed before the next scene is begun, so only one scene's
  /// files are ever held); a load of one of them takes what was read (waits for it when it is being read,
  /// reads it itself when it has not been begun). A scene whose read-ahead failed is read again by its
  /// load, which reports the faults.
  void readAhead();
  /// Threads a read-ahead uses: one (a compact scene reads in milliseconds; one at a time keeps the
  /// memory of a single read).
  static constexpr std::size_t kReadAheadThreads = 1;
  /// Whether scenes are still being read ahead.
  bool readingAhead() const;

  /// Checks the scene now and queues it to replace the current scene at the end of this frame.
  /// False (and errors logged) when it is unknown or broken; the current scene then stays. A later
  /// request in the same frame replaces an earlier one.
  bool loadScene(std::string_view name);
  /// Same, by position in the build list.
  bool loadScene(int buildIndex);
  /// Replaces the current scene at once (tests, tools, start-up); never call it from a component step.
  bool loadSceneNow(std::string_view name);
  bool loadSceneNow(int buildIndex);
  /// Runs every check of a load without creating anything; appends the faults to `errors`.
  bool validateScene(std::string_view name, std::vector<std::string>& errors);
  /// Whether a load is queued for the end of this frame.
  bool hasPendingLoad() const { return pending_; }

  /// Name of the scene loaded last ("" before the first load).
  const std::string& activeSceneName() const { return activeName_; }
  /// Its build index, -1 when it is not in the build list.
  int activeSceneBuildIndex() const { return activeIndex_; }
  /// Number of scenes in the build list.
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  /// Name at a build index ("" when out of range).
  std::string sceneNameAt(int buildIndex) const;
  /// Build index of a scene name, -1 when it is not in the build list.
  int buildIndexOf(std::string_view name) const;
  /// Faults of the last refused load or check.
  const std::vector<std::string>& lastErrors() const { return lastErrors_; }

  /// Called after every completed load with the scene's name and build index (the trace writer listens).
  void setOnSceneLoaded(std::function<void(const std::string&, int)> fn) { onLoaded_ = std::move(fn); }

  void onStage(FrameStage stage) override;

 private:
  /// The checked scene, read from the content folder the first time it is asked for; nullptr (errors
  /// logged) when it is unknown or broken, which is not kept: a fixed file is read again.
  std::shared_ptr<const SceneDescription> prepare(std::string_view name);
  bool nameOfIndex(int buildIndex, std::string& name);
  struct ReadAhead;
  /// What the read-ahead made of a scene (nullptr when it was not read ahead or failed).
  std::shared_ptr<SceneDescription> takeReadAhead(std::string_view name);
  void stopReadAhead();
  void apply(const std::shared_ptr<const SceneDescription>& scene);

  Engine& engine_;
  const TypeRegistry* registry_;
  ContentFolder folder_;
  std::vector<std::string> buildList_;
  std::vector<std::string> lastErrors_;
  std::shared_ptr<const SceneDescription> pendingScene_;
  std::map<std::string, std::shared_ptr<const SceneDescription>, std::less<>> checked_;
  std::unique_ptr<ReadAhead> ahead_;
  bool pending_ = false;
  std::string activeName_;
  int activeIndex_ = -1;
  std::function<void(const std::string&, int)> onLoaded_;
};

}  // namespace platform
