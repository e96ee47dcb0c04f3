#include "SdlTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "platform/assets/AssetSource.h"
#include "platform/assets/PackWriter.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/sdl/Graphics.h"

namespace fs = std::filesystem;

namespace sdltest {

TempDir::TempDir() {
  std::random_device rd;
  path = fs::temp_directory_path() / ("skillet-sdl-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string kitchenContent() {
  // The fixture folder packed with the game's own font into an archive, once per test program: the
  // renderer reads its font from the content, as the game does.
  static TempDir dir;
  static std::string archive;
  if (archive.empty()) {
    std::vector<platform::pack::PackFile> files;
    std::string error;
    if (!platform::pack::collectFolder(std::string(SKILLET_TEST_FIXTURES) + "/sdl/fixtures/content", files, error))
      return {};
    platform::pack::PackFile font;
    font.name = "fonts/DejaVuSans-Bold.ttf";
    if (!platform::readPlainFile(std::string(SKILLET_CONTENT_DIR) + "/" + font.name, font.bytes, 1u << 26, error))
      return {};
    files.push_back(std::move(font));
    const std::string path = (dir.path / "kitchen.pack").string();
    if (!platform::pack::writeFileAtomically(path, platform::pack::packFiles(std::move(files)), error)) return {};
    archive = path;
  }
  return archive;
}

// Keeps every shared library loaded so far in memory until the program ends. The GL driver unloads its
// modules when the last context goes; what it leaked then shows up in the sanitizer's leak report with
// no module name, and cannot be told apart from ours. Pinned, its leaks are named and suppressed.
void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}

bool Kitchen::start(std::string& why, bool openGraphics) {
  session = std::make_unique<app::GameSession>();
  app::Options o;
  o.command = app::Command::Run;
  o.contentDir = kitchenContent();
  o.dataDir = (dir.path / "data").string();
  int code = 0;
  if (!session->start(o, why, code)) return false;
  return !openGraphics || openCapture(engine(), why);
}

bool openCapture(platform::Engine& engine, std::string& why) {
  if (!platform::sdl::installHeadlessCapture(engine)) {
    why = "no OpenGL ES context can be made here (SDL offscreen driver / EGL)";
    return false;
  }
  pinLoadedLibraries();
  return true;
}

void Kitchen::step(int frames) {
  for (int i = 0; i < frames; ++i) session->step(1.f / 60.f);
}

platform::PixelImage Kitchen::capture() {
  platform::Camera* cam = platform::Camera::main();
  if (!cam) return {};
  return platform::captureCamera(*cam, 1080, 1920);
}

Rgb averageAround(const platform::PixelImage& img, int x, int y, int half) {
  long r = 0, g = 0, b = 0, n = 0;
  for (int yy = std::max(0, y - half); yy <= std::min(img.height - 1, y + half); ++yy)
    for (int xx = std::max(0, x - half); xx <= std::min(img.width - 1, x + half); ++xx) {
      const uint8_t* p = img.at(xx, yy);
      r += p[0], g += p[1], b += p[2], ++n;
    }
  if (n == 0) return {};
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

void pixelOf(platform::Camera& cam, const platform::Vec3& world, const platform::PixelImage& img, int& x, int& y) {
  const platform::Vec3 v = cam.worldToViewportPoint(world);
  x = static_cast<int>(v.x * static_cast<float>(img.width));
  y = static_cast<int>((1.f - v.y) * static_cast<float>(img.height));
}

int difference(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace sdltest
