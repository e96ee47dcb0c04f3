#include "platform/content/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/content/CompactScene.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"

namespace platform {

namespace {

/// Whether the scene comes in the compact form the pack tool wrote (only an archive holds those: a
/// content folder is always read from its JSON).
bool hasCompactForm(const ContentFolder& folder, std::string_view name) {
  return folder.source() && folder.source()->isArchive() && ContentFolder::isBareName(name) &&
         folder.exists(compact::entryName(name));
}

/// Reads a scene's compact form; false with one line in `error` ("ARCHIVE: scenes/NAME.scene: ...").
bool readCompact(const ContentFolder& folder, const TypeRegistry& registry, std::string_view name,
                 const std::function<int(std::string_view)>& layerIndex, SceneDescription& out,
                 std::string& error) {
  const std::string entry = compact::entryName(name);
  std::string bytes, why;
  if (!folder.readBytes(entry, bytes, why)) {
    error = folder.root() + ": " + why;
    return false;
  }
  if (!compact::read(bytes, registry, layerIndex, out, why)) {
    error = folder.root() + ": " + entry + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

// The reading threads own nothing the game uses: each its own view of the content and a copy of the
// engine's layer names, the registry only read (the types are registered before); what they made waits
// under the lock.
struct SceneManager::ReadAhead {
  struct Result {
    std::shared_ptr<SceneDescription> scene;  ///< nullptr: the read failed
    std::vector<std::string> layers;          ///< the layer names once it was read
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> queue;     ///< still to read, in build-list order
  std::vector<std::string> reading;  ///< being read now
  std::map<std::string, Result, std::less<>> done;
  bool stop = false;
  std::vector<std::thread> threads;

  bool isReading(std::string_view name) const {
    return std::find(reading.begin(), reading.end(), name) != reading.end();
  }

  void run(ContentFolder folder, const TypeRegistry* registry, std::vector<std::string> layers) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop && !queue.empty()) {
      const std::string name = queue.front();
      queue.pop_front();
      reading.push_back(name);
      lock.unlock();
      auto scene = std::make_shared<SceneDescription>();
      std::vector<std::string> table = layers;
      // The reader holds the parsed files: it is freed after the scene is handed over, not before (a
      // level's documents take milliseconds to free, and the game may be waiting for this scene).
      std::unique_ptr<ContentReader> reader;
      bool ok = false;
      if (hasCompactForm(folder, name)) {
        std::string unused;
        ok = readCompact(
            folder, *registry, name, [&table](std::string_view n) { return Engine::layerIndexIn(table, n); },
            *scene, unused);
      } else {
        reader = std::make_unique<ContentReader>(folder, *registry, &table);
        ok = reader->readScene(name, *scene);
        if (ok) planPendingParts(*scene);
      }
      if (ok) {
        layers = table;  // the next scene this thread reads names its layers after this one's
      } else {
        scene.reset();
      }
      lock.lock();
      done[name] = Result{std::move(scene), std::move(table)};
      reading.erase(std::find(reading.begin(), reading.end(), name));
      changed.notify_all();
      lock.unlock();
      reader.reset();
      lock.lock();
    }
  }
};

SceneManager::SceneManager(Engine& engine) : engine_(engine), registry_(&TypeRegistry::global()) {}

SceneManager::~SceneManager() {
  stopReadAhead();
}

void SceneManager::setRegistry(const TypeRegistry& registry) {
  stopReadAhead();
  registry_ = &registry;
  checked_.clear();  // checked against other component types
}

void SceneManager::readAhead() {
  stopReadAhead();
  auto ahead = std::make_unique<ReadAhead>();
  for (const std::string& name : buildList_)
    if (checked_.find(name) == checked_.end()) ahead->queue.push_back(name);
  if (ahead->queue.empty()) return;
  // The scene the game asks for first need not be first in the list: a load of a scene not begun yet
  // reads it itself, meanwhile the thread goes on with the others.
  const std::size_t threads = std::min(ahead->queue.size(), kReadAheadThreads);
  ahead_ = std::move(ahead);
  for (std::size_t t = 0; t < threads; ++t)
    ahead_->threads.emplace_back(&ReadAhead::run, ahead_.get(), folder_, registry_, engine_.layerNames());
}

bool SceneManager::readingAhead() const {
  if (!ahead_) return false;
  std::lock_guard<std::mutex> lock(ahead_->mutex);
  return !ahead_->queue.empty() || !ahead_->reading.empty();
}

void SceneManager::stopReadAhead() {
  if (!ahead_) return;
  {
    std::lock_guard<std::mutex> lock(ahead_->mutex);
    ahead_->stop = true;
    ahead_->queue.clear();
  }
  for (std::thread& t : ahead_->threads) t.join();
  ahead_.reset();
}

std::shared_ptr<SceneDescription> SceneManager::takeReadAhead(std::string_view name) {
  if (!ahead_) return nullptr;
  ReadAhead::Result result;
  {
    std::unique_lock<std::mutex> lock(ahead_->mutex);
    auto queued = std::find(ahead_->queue.begin(), ahead_->queue.end(), name);
    if (queued != ahead_->queue.end()) ahead_->queue.erase(queued);  // read here and now instead
    const auto read = [&] { return !ahead_->isReading(name); };
#ifdef __EMSCRIPTEN__
    // A browser page's main thread cannot sleep: its wait spins, and a wake-up that comes between two
    // of its looks can be missed. It looks again every few milliseconds.
    while (!ahead_->changed.wait_for(lock, std::chrono::milliseconds(4), read)) {
    }
#else
    ahead_->changed.wait(lock, read);
#endif
    auto it = ahead_->done.find(name);
    if (it == ahead_->done.end()) return nullptr;
    result = std::move(it->second);
    ahead_->done.erase(it);
  }
  if (!result.scene) return nullptr;
  // Its layer names are the engine's, or names the engine gives the same indices now; otherwise (the
  // game named other layers meanwhile) it is read again here.
  for (std::size_t i = 0; i < result.layers.size(); ++i) {
    const std::string& n = result.layers[i];
    if (n.empty() || engine_.layerName(static_cast<int>(i)) == n) continue;
    if (!engine_.layerName(static_cast<int>(i)).empty() || engine_.layerIndex(n) != static_cast<int>(i))
      return nullptr;
  }
  return result.scene;
}

bool SceneManager::setContentFolder(const std::string& root) {
  // Through the engine's one door: a folder or an archive, opened the way the backend opens files.
  stopReadAhead();
  std::string why;
  if (!Assets::of(engine_).openContent(root, why) ||
      !checkCompactForms(*Assets::of(engine_).content(), why)) {
    folder_ = ContentFolder();
    buildList_.clear();
    lastErrors_.assign(1, why);
    log::error(why);
    return false;
  }
  return useAssetsContent();
}

bool SceneManager::useAssetsContent() {
  stopReadAhead();
  folder_ = ContentFolder(Assets::of(engine_).content());
  checked_.clear();  // other content, other scenes
  buildList_.clear();
  lastErrors_.clear();
  nlohmann::json doc;
  std::string why;
  auto fail = [&](std::string message) {
    log::error(message);
    lastErrors_.push_back(std::move(message));
    buildList_.clear();
    return false;
  };
  if (folder_.empty()) return fail("no content is open");
  if (!folder_.readJson("scenes.json", doc, why)) return fail(why);
  if (!doc.is_array())
    return fail("scenes.json: expected a list of scene names [\"Loader\", \"Level1\", ...]");
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::string at = "scenes.json: [" + std::to_string(i) + "]: ";
    if (!doc[i].is_string()) return fail(at + "expected a scene name");
    const std::string& name = doc[i].get_ref<const std::string&>();
    if (!ContentFolder::isBareName(name, &why))
      return fail(at + "refused scene name '" + ContentFolder::printable(name) + "': " + why);
    buildList_.push_back(name);
  }
  return true;
}

bool SceneManager::checkCompactForms(const AssetSource& source, std::string& error) {
  if (!source.isArchive()) return true;
  std::vector<std::string> names;
  std::string why;
  if (!source.list("scenes", names, why)) return true;  // no scenes at all: the build list says so
  for (const std::string& entry : names) {
    if (entry.size() < 6 || entry.compare(entry.size() - 6, 6, ".scene") != 0) continue;
    // Only the header: inflating a whole scene here would be the read-ahead's work twice.
    std::string header;
    if (!source.readStart(entry, compact::kHeaderBytes, header, why) || !compact::checkHeader(header, why)) {
      error = "content archive '" + source.origin() + "': " + entry + ": " + why;
      return false;
    }
  }
  return true;
}

std::string SceneManager::sceneNameAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return buildList_[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const SceneDescription> SceneManager::prepare(std::string_view name) {
  lastErrors_.clear();
  if (auto it = checked_.find(name); it != checked_.end()) return it->second;
  if (std::shared_ptr<SceneDescription> ahead = takeReadAhead(name)) {
    checked_.emplace(std::string(name), ahead);
    return ahead;
  }
  auto scene = std::make_shared<SceneDescription>();
  if (hasCompactForm(folder_, name)) {
    std::string error;
    if (readCompact(
            folder_, *registry_, name, [this](std::string_view n) { return engine_.layerIndex(n); }, *scene,
            error)) {
      checked_.emplace(std::string(name), scene);
      return scene;
    }
    lastErrors_.assign(1, error);
    log::error(error);
    log::error("scene '" + std::string(name) + "' not loaded: 1 error; the current scene stays");
    return nullptr;
  }
  ContentReader reader(folder_, *registry_, &engine_);
  if (reader.readScene(name, *scene)) {
    planPendingParts(*scene);
    checked_.emplace(std::string(name), scene);
    return scene;
  }
  lastErrors_ = reader.errors();
  for (const std::string& e : lastErrors_) log::error(e);
  log::error("scene '" + std::string(name) + "' not loaded: " + std::to_string(lastErrors_.size()) +
             (lastErrors_.size() == 1 ? " error" : " errors") + "; the current scene stays");
  return nullptr;
}

bool SceneManager::nameOfIndex(int buildIndex, std::string& name) {
  if (buildIndex >= 0 && buildIndex < sceneCount()) {
    name = buildList_[static_cast<std::size_t>(buildIndex)];
    return true;
  }
  lastErrors_.clear();
  lastErrors_.push_back("build index " + std::to_string(buildIndex) + " out of range (the build list has " +
                        std::to_string(sceneCount()) + (sceneCount() == 1 ? " scene)" : " scenes)"));
  log::error(lastErrors_.back());
  return false;
}

bool SceneManager::loadScene(std::string_view name) {
  std::shared_ptr<const SceneDescription> scene = prepare(name);
  if (!scene) return false;
  pendingScene_ = std::move(scene);
  pending_ = true;
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  std::string name;
  return nameOfIndex(buildIndex, name) && loadScene(name);
}

bool SceneManager::loadSceneNow(std::string_view name) {
  std::shared_ptr<const SceneDescription> scene = prepare(name);
  if (!scene) return false;
  pending_ = false;
  pendingScene_.reset();
  apply(scene);
  return true;
}

bool SceneManager::loadSceneNow(int buildIndex) {
  std::string name;
  return nameOfIndex(buildIndex, name) && loadSceneNow(name);
}

bool SceneManager::validateScene(std::string_view name, std::vector<std::string>& errors) {
  ContentReader reader(folder_, *registry_, &engine_);
  SceneDescription scene;
  bool ok = reader.readScene(name, scene);
  errors.insert(errors.end(), reader.errors().begin(), reader.errors().end());
  return ok;
}

void SceneManager::apply(const std::shared_ptr<const SceneDescription>& description) {
  const SceneDescription& scene = *description;
  // The old scene's components get their becomes-inactive and destruction steps before any new one
  // is created; objects kept across scenes stay.
  engine_.unloadSceneObjects();
  buildScene(engine_, description);
  activeName_ = scene.name;
  activeIndex_ = buildIndexOf(activeName_);
  log::info("scene " + activeName_ + " loaded (build index " + std::to_string(activeIndex_) + ", " +
            std::to_string(scene.objects.size()) + " objects)");
  if (onLoaded_) onLoaded_(activeName_, activeIndex_);
}

void SceneManager::onStage(FrameStage stage) {
  if (stage != FrameStage::EndOfFrame || !pending_) return;
  std::shared_ptr<const SceneDescription> scene = std::move(pendingScene_);
  pendingScene_.reset();
  pending_ = false;
  apply(scene);
}

}  // namespace platform
