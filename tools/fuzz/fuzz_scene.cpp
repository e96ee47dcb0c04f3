// Fuzzes the scene reader: the input is one scene file, read with every type of the game registered and
// its templates and records taken from the bundled content.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "framework/Registration.h"
#include "game/Registration.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/RegisterUi.h"

namespace {
std::shared_ptr<fuzz::OverlaySource> source;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  platform::registerPhysicsComponents();
  platform::registerUiComponents();
  platform::registerRenderComponents();
  Reusable::registerFrameworkTypes();
  registerGameTypes();
  std::string error;
  auto base = platform::openAssetSource(fuzz::contentDir(), error);
  if (!base) {
    std::fprintf(stderr, "fuzz_scene: %s\n", error.c_str());
    std::abort();
  }
  source = std::make_shared<fuzz::OverlaySource>(base, "scenes/Fuzz.json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  source->setBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  platform::ContentFolder folder(source);
  std::vector<std::string> layers;
  platform::ContentReader reader(folder, platform::TypeRegistry::global(), &layers);
  platform::SceneDescription scene;
  reader.readScene("Fuzz", scene);
  return 0;
}
