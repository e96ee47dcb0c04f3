#include "platform/content/SceneManager.h"

#include "platform/assets/Assets.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"

namespace platform {

SceneManager::SceneManager(Engine& engine) : engine_(engine), registry_(&TypeRegistry::global()) {}

bool SceneManager::setContentFolder(const std::string& root) {
  // Through the engine's one door: a folder or an archive, opened the way the backend opens files.
  std::string why;
  if (!Assets::of(engine_).openContent(root, why)) {
    folder_ = ContentFolder();
    buildList_.clear();
    lastErrors_.assign(1, why);
    log::error(why);
    return false;
  }
  return useAssetsContent();
}

bool SceneManager::useAssetsContent() {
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
  ContentReader reader(folder_, *registry_, &engine_);
  auto scene = std::make_shared<SceneDescription>();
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
