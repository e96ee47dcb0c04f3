#include "app/Validate.h"

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/content/SceneManager.h"

namespace app {

int validateContent(const Options& o, std::ostream& out) {
  platform::log::setEchoToStderr(false);
  GameSession session;
  auto& scenes = platform::SceneManager::of(session.engine());
  const std::string content = o.contentDir.empty() ? bundledContentDir() : o.contentDir;
  if (!scenes.setContentFolder(content)) {
    out << content << ": the build list scenes.json cannot be read\n";
    return 2;
  }
  std::vector<std::string> findings;
  for (int i = 0; i < scenes.sceneCount(); ++i) scenes.validateScene(scenes.sceneNameAt(i), findings);
  for (const std::string& f : findings) out << f << "\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace app
