// Loading a 1000-object scene: read + check + create, the old copy unloaded each time (ms per load),
// and the checks alone (what `skillet-sprint validate` pays per scene).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace {
using namespace platform;

// Its fields cover the value kinds a scene file can hold here: whole number, float, vector,
// colour, reference to another object, list and string. Reading one item therefore goes through a
// conversion for each.
class BenchMover : public Component {
  SKILLET_COMPONENT(BenchMover)
 public:
  int32_t lane = 0;
  float speed = 0;
  Vec3 target{0};
  Color tint;
  ObjectRef next;
  std::vector<float> stops;
  std::string label;
};

// Built once, on the first call. The field names are the keys writeContent() puts under "fields",
// so renaming one here means renaming it there too.
const TypeInfo& BenchMover::staticType() {
  static const TypeInfo info = TypeBuilder<BenchMover>("BenchMover")
                                   .base(Component::staticType())
                                   .field("lane", &BenchMover::lane)
                                   .field("speed", &BenchMover::speed)
                                   .field("target", &BenchMover::target)
                                   .field("tint", &BenchMover::tint)
                                   .field("next", &BenchMover::next)
                                   .field("stops", &BenchMover::stops)
                                   .field("label", &BenchMover::label)
                                   .build();
  return info;
}

/// 100 groups of 10 objects: a root with 6 plain children (one component each, referencing the next
/// object) and one 3-object template instance with an override.
std::string writeContent() {
  namespace fs = std::filesystem;
  // The process id keeps two benches running at once out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("skillet-content-bench-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  std::ofstream(root / "scenes.json") << "[\"Big\"]";
  std::ofstream(root / "templates" / "Door.json")
      << R"({"id": 1, "name": "Door", "components": [{"type": "BenchMover", "fields": {"next": {"ref": 2}, "speed": 1}}],
            "children": [{"id": 2, "name": "Frame", "children": [{"name": "Glow"}]}]})";
  // The stream is closed when it goes out of scope at the return, so the scene is fully on disk
  // before a caller can load it.
  std::ofstream s(root / "scenes" / "Big.json");
  s << "{\"objects\": [\n";
  int id = 1;
  const int groups = 100;
  for (int g = 0; g < groups; ++g) {
    // Ids run on through the whole file. A group uses eight: group 0 is 1, its items are 2 to 7
    // and its Door is 8, so group 1 starts at 9. The two objects inside the Door get no scene id,
    // which is why 10 objects need only 8.
    int groupId = id++;
    s << (g ? ",\n" : "") << "{\"id\": " << groupId << ", \"name\": \"Group" << g << "\", \"position\": [0, 0, " << g * 10
      << "], \"children\": [";
    // Items 0 to 4 refer to the item after them, which stands later in the file, so a reference
    // can't be resolved while reading in order. Item 5 refers back to its group.
    for (int c = 0; c < 6; ++c) {
      int me = id++;
      s << (c ? ", " : "") << "{\"id\": " << me << ", \"name\": \"Item" << c << "\", \"tag\": \"Meal\", \"position\": [" << c
        << ", 0, 1], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"BenchMover\", \"fields\": {\"lane\": " << c
        << ", \"speed\": 2.5, \"target\": [1, 2, 3], \"tint\": \"#FF8000FF\", \"next\": {\"ref\": " << (c < 5 ? me + 1 : groupId)
        << "}, \"stops\": [0.5, 1, 1.5], \"label\": \"RAW!\"}}]}";
    }
    // The override path starts below the template's root: "Frame" is the Door's child, switched
    // off in this instance alone.
    s << ", {\"template\": \"Door\", \"id\": " << id++ << ", \"name\": \"Door\", \"overrides\": [{\"path\": \"Frame\", "
      << "\"active\": false}]}]}";
  }
  s << "\n]}\n";
  return root.string();
}

// Ties the folder to the object's life: made with it, deleted with it.
struct Content {
  std::string root = writeContent();
  ~Content() { std::filesystem::remove_all(root); }
};

// Both benchmarks share one folder, written on the first call and removed at program exit.
// BenchMover has to be registered before a scene naming it is loaded or checked.
Content& content() {
  static Content c;
  TypeRegistry::global().add(BenchMover::staticType());
  return c;
}

void BM_LoadScene1000Objects(benchmark::State& state) {
  Content& c = content();
  Engine engine;
  SceneManager& scenes = SceneManager::of(engine);
  scenes.setContentFolder(c.root);
  for (auto _ : state) {
    if (!scenes.loadSceneNow("Big")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(engine.objectCount());
  }
  // Read after the last load, so it also shows whether old copies were unloaded: it would grow
  // with the iterations if they stayed.
  state.counters["objects"] = static_cast<double>(engine.objectCount());
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

void BM_ValidateScene1000Objects(benchmark::State& state) {
  Content& c = content();
  Engine engine;
  SceneManager& scenes = SceneManager::of(engine);
  scenes.setContentFolder(c.root);
  std::vector<std::string> errors;
  for (auto _ : state) {
    // Without this, messages of earlier passes would pile up in the list.
    errors.clear();
    if (!scenes.validateScene("Big", errors)) state.SkipWithError("validation failed");
  }
}
BENCHMARK(BM_ValidateScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
