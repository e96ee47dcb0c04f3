// skillet-pack FOLDER ARCHIVE: writes every file of a content folder into one content archive (an index
// and a CRC-32 per file, see platform/assets/PackFormat.h). The build runs it on content/; a file the
// game could not name (deeper than one folder level, odd characters) stops it with the file named.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/PackWriter.h"
#include "platform/content/ContentFolder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skillet-pack CONTENT_FOLDER ARCHIVE\n");
    return 2;
  }
  std::vector<platform::pack::PackFile> files;
  std::string error;
  if (!platform::pack::collectFolder(argv[1], files, error)) {
    std::fprintf(stderr, "skillet-pack: %s\n", error.c_str());
    return 1;
  }
  for (const platform::pack::PackFile& f : files) {
    std::string why;
    if (!platform::ContentFolder::isRelativePath(f.name, &why)) {
      std::fprintf(stderr, "skillet-pack: %s/%s: the game cannot read this name: %s\n", argv[1], f.name.c_str(), why.c_str());
      return 1;
    }
  }
  if (!platform::pack::writeFileAtomically(argv[2], platform::pack::packFiles(std::move(files)), error)) {
    std::fprintf(stderr, "skillet-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
