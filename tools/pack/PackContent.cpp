// skillet-pack FOLDER ARCHIVE: writes every file of a content folder into one content archive (an index
// and a CRC-32 per file, see platform/assets/PackFormat.h), and beside each scene of the build list its
// compact form (platform/content/CompactScene.h): the scene read and checked here, at build time, so the
// game reads it in one pass. A scene with a fault stops the tool with the faults listed, as does a file
// the game could not name (deeper than one folder level, odd characters).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "platform/assets/PackWriter.h"
#include "platform/content/CompactScene.h"
#include "platform/content/ContentFolder.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skillet-pack CONTENT_FOLDER ARCHIVE\n");
    return 2;
  }
  platform::log::setEchoToStderr(false);
  std::vector<platform::pack::PackFile> files;
  std::string error;
  if (!platform::pack::collectFolder(argv[1], files, error)) {
    std::fprintf(stderr, "skillet-pack: %s\n", error.c_str());
    return 1;
  }
  for (const platform::pack::PackFile& f : files) {
    std::string why;
    if (!platform::ContentFolder::isRelativePath(f.name, &why)) {
      std::fprintf(stderr, "skillet-pack: %s/%s: the game cannot read this name: %s\n", argv[1],
                   f.name.c_str(), why.c_str());
      return 1;
    }
    if (f.name.size() > 6 && f.name.compare(f.name.size() - 6, 6, ".scene") == 0) {
      std::fprintf(stderr, "skillet-pack: %s/%s: the pack writes the compact scenes itself\n", argv[1],
                   f.name.c_str());
      return 1;
    }
  }
  app::registerAllTypes();
  std::vector<std::string> faults;
  if (!platform::compact::addCompactScenes(argv[1], platform::TypeRegistry::global(), files, faults)) {
    for (const std::string& f : faults) std::fprintf(stderr, "skillet-pack: %s\n", f.c_str());
    return 1;
  }
  if (!platform::pack::writeFileAtomically(argv[2], platform::pack::packFiles(std::move(files)), error)) {
    std::fprintf(stderr, "skillet-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
