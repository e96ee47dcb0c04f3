#include "app/Validate.h"

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/validate/Checks.h"
#include "app/validate/Findings.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"

namespace app {
namespace {

/// Reads one scene and, when the content system accepts it, builds it into an engine of its own and
/// checks the game's contract on the built objects. The load batch is never closed: no awake,
/// onEnable or start of the scene runs, and the engine takes every object with it.
void checkScene(const platform::ContentFolder& folder, const std::vector<std::string>& buildList, int index,
                const validate::SoundNames& sounds, validate::Findings& findings,
                validate::ContentFacts& facts) {
  platform::Engine engine;
  platform::ContentReader reader(folder, platform::TypeRegistry::global(), &engine);
  platform::SceneDescription description;
  const std::string& name = buildList[static_cast<std::size_t>(index)];
  if (!reader.readScene(name, description)) {
    for (const std::string& e : reader.errors()) findings.addLine(e);
    return;
  }
  validate::SceneUnderCheck scene;
  scene.name = name;
  scene.file = "scenes/" + name + ".json";
  scene.buildIndex = index;
  scene.buildList = &buildList;
  engine.beginLoadBatch();
  scene.objects = platform::createSceneObjects(engine, description);

  validate::checkStructure(scene, findings);
  if (!scene.isLoader()) {
    if (const GameManager* gm = validate::findRunController(scene, findings)) {
      validate::checkLevelChoice(scene, *gm, findings);
      validate::checkMeals(scene, *gm, findings);
      validate::checkTrack(scene, *gm, findings);
    }
  }
  validate::checkFinalAreas(scene, findings, facts);
  validate::checkConfiguration(scene, findings);
  validate::checkSounds(scene, sounds, findings);
}

/// The sound and music names the content offers, listed through the content's own asset source (a
/// folder or a packed archive) like every other asset.
validate::SoundNames soundNamesIn(const platform::ContentFolder& folder) {
  validate::SoundNames names;
  if (folder.empty()) return names;
  for (const bool music : {false, true}) {
    std::vector<std::string> files;
    std::string error;
    if (!folder.source()->list(music ? "music" : "sounds", files, error)) continue;
    for (const std::string& f : files) {
      const std::size_t slash = f.rfind('/');
      const std::string base = slash == std::string::npos ? f : f.substr(slash + 1);
      // Sounds are WAV files; music loops Ogg Vorbis or WAV (as the audio service loads them).
      const bool wav = base.size() > 4 && base.compare(base.size() - 4, 4, ".wav") == 0;
      const bool ogg = music && base.size() > 4 && base.compare(base.size() - 4, 4, ".ogg") == 0;
      if (wav || ogg) (music ? names.music : names.sounds).insert(base.substr(0, base.size() - 4));
    }
  }
  return names;
}

}  // namespace

int validateContent(const Options& o, std::ostream& out) {
  platform::log::setEchoToStderr(false);
  registerAllTypes();
  const std::string content = o.contentDir.empty() ? bundledContentDir(o.programPath) : o.contentDir;

  std::vector<std::string> buildList;
  platform::ContentFolder folder;
  {
    platform::Engine engine;
    auto& scenes = platform::SceneManager::of(engine);
    if (!scenes.setContentFolder(content)) {
      for (const std::string& e : scenes.lastErrors()) out << content << ": " << e << "\n";
      out << content << ": the build list scenes.json cannot be read\n";
      return 2;
    }
    folder = scenes.contentFolder();
    for (int i = 0; i < scenes.sceneCount(); ++i) buildList.push_back(scenes.sceneNameAt(i));
  }

  validate::Findings findings;
  validate::ContentFacts facts;
  if (buildList.empty())
    findings.add("scenes.json", "", "", "the build list is empty",
                 "the loader scene first, then the level scenes");
  const validate::SoundNames sounds = soundNamesIn(folder);
  for (int i = 0; i < static_cast<int>(buildList.size()); ++i)
    checkScene(folder, buildList, i, sounds, findings, facts);
  validate::checkAcrossScenes(facts, findings);

  for (const std::string& f : findings.lines()) out << f << "\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace app
