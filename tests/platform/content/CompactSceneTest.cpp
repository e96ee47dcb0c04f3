// The compact form the pack tool writes reads back into the very description the JSON gives, for every
// fixture scene that reads; an archive with compact scenes loads from them; a compact scene of another
// format version, a damaged one or one naming types this game lacks is refused with one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ContentTestTypes.h"
#include "platform/assets/PackFormat.h"
#include "platform/assets/PackWriter.h"
#include "platform/content/CompactScene.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/SceneDump.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/platform/content/fixtures";

struct Quiet {
  Quiet() { log::setEchoToStderr(false); }
  ~Quiet() { log::setEchoToStderr(true); }
};

/// The scene read from its JSON (with the layer table `layers`) and its compact form.
bool readJson(const std::string& name, std::vector<std::string>& layers, SceneDescription& scene,
              std::string& compactForm) {
  const ContentFolder folder(kFixtures);
  ContentReader reader(folder, TypeRegistry::global(), &layers);
  reader.keepRecordFields();
  if (!reader.readScene(name, scene)) return false;
  planPendingParts(scene);
  std::string error;
  EXPECT_TRUE(compact::write(
      scene, layers, Engine().layerNames(), [&reader](const Reflected* r) { return reader.recordFields(r); },
      compactForm, error))
      << error;
  return true;
}

struct Archive {
  std::string path;
  /// The fixtures packed with the compact scenes of their build list; `edit` may change the files first.
  explicit Archive(const std::function<void(std::vector<pack::PackFile>&)>& edit = {}) {
    std::vector<pack::PackFile> files;
    std::string error;
    EXPECT_TRUE(pack::collectFolder(kFixtures, files, error)) << error;
    std::vector<std::string> faults;
    EXPECT_TRUE(compact::addCompactScenes(kFixtures, TypeRegistry::global(), files, faults));
    EXPECT_TRUE(faults.empty());
    if (edit) edit(files);
    path = (fs::temp_directory_path() / ("skillet-compact-" + std::to_string(getpid()) + ".pack")).string();
    EXPECT_TRUE(pack::writeFileAtomically(path, pack::packFiles(files), error)) << error;
  }
  ~Archive() { fs::remove(path); }
};

pack::PackFile& entry(std::vector<pack::PackFile>& files, const std::string& name) {
  for (pack::PackFile& f : files)
    if (f.name == name) return f;
  ADD_FAILURE() << "no " << name;
  return files.front();
}

}  // namespace

TEST(CompactScene, EveryFixtureSceneReadsBackAsItsJsonDescription) {
  contenttest::registerContentTestTypes();
  Quiet quiet;
  int compared = 0;
  for (const auto& e : fs::directory_iterator(kFixtures + "/scenes")) {
    const std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    std::vector<std::string> layers = Engine().layerNames();
    SceneDescription fromJson;
    std::string bytes;
    if (!readJson(name, layers, fromJson, bytes)) continue;  // a broken fixture: never packed
    SceneDescription fromCompact;
    std::vector<std::string> table = Engine().layerNames();
    std::string error;
    ASSERT_TRUE(compact::read(
        bytes, TypeRegistry::global(),
        [&table](std::string_view n) { return Engine::layerIndexIn(table, n); }, fromCompact, error))
        << error;
    EXPECT_EQ(testsupport::dumpScene(fromCompact), testsupport::dumpScene(fromJson));
    EXPECT_EQ(table, layers);
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

TEST(CompactScene, AnArchiveLoadsItsScenesFromTheCompactForm) {
  contenttest::registerContentTestTypes();
  Quiet quiet;
  // The JSON inside the archive is broken: only a load that takes the compact form succeeds.
  Archive archive([](std::vector<pack::PackFile>& files) { entry(files, "scenes/Level1.json").bytes = "{"; });
  Engine e;
  e.layerIndex("TakenFirst");  // the engine named a layer before: the scene's "BandLayer" moves one slot on
  auto& scenes = SceneManager::of(e);
  ASSERT_TRUE(scenes.setContentFolder(archive.path));
  ASSERT_TRUE(scenes.loadSceneNow("Level1"));
  SceneObject* gm = e.find("GameManager");
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->layer(), e.layerIndex("BandLayer"));
  EXPECT_EQ(e.layerIndex("BandLayer"), 9);
  auto* probe = gm->getComponent<contenttest::Probe>();
  ASSERT_NE(probe, nullptr);
  ASSERT_TRUE(probe->config);
  EXPECT_EQ(probe->config.get(), probe->config2.get()) << "one record file, one shared record";
  EXPECT_FLOAT_EQ(probe->config->speed, 4.5f);
  ASSERT_TRUE(probe->config->palette);
  ASSERT_EQ(probe->config->palette->colors.size(), 2u);
  EXPECT_EQ(probe->config->palette->colors[1], Color(0, 1, 0, 1));
  // validate reads the JSON, whatever the archive holds besides.
  std::vector<std::string> errors;
  EXPECT_FALSE(scenes.validateScene("Level1", errors));
}

TEST(CompactScene, AnotherVersionADamagedFormOrUnknownTypesAreRefusedWithOneLine) {
  contenttest::registerContentTestTypes();
  Quiet quiet;
  const std::string entryName = compact::entryName("Level1");
  {
    // Another format version: refused when the archive is opened.
    Archive archive([&](std::vector<pack::PackFile>& files) {
      std::string& b = entry(files, entryName).bytes;
      b[8] = static_cast<char>(compact::kVersion + 1);
    });
    Engine e;
    EXPECT_FALSE(SceneManager::of(e).setContentFolder(archive.path));
    ASSERT_EQ(SceneManager::of(e).lastErrors().size(), 1u);
    EXPECT_EQ(SceneManager::of(e).lastErrors()[0],
              "content archive '" + archive.path + "': " + entryName + ": compact scene format version " +
                  std::to_string(compact::kVersion + 1) + " (this game reads " +
                  std::to_string(compact::kVersion) + "); pack the content again");
  }
  {
    // A byte of the body changed after it was written (the archive's own checksum is made afresh).
    Archive archive([&](std::vector<pack::PackFile>& files) {
      std::string& b = entry(files, entryName).bytes;
      b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
    });
    Engine e;
    ASSERT_TRUE(SceneManager::of(e).setContentFolder(archive.path));
    EXPECT_FALSE(SceneManager::of(e).loadSceneNow("Level1"));
    EXPECT_EQ(e.find("GameManager"), nullptr);
    ASSERT_EQ(SceneManager::of(e).lastErrors().size(), 1u);
    EXPECT_EQ(SceneManager::of(e).lastErrors()[0],
              archive.path + ": " + entryName + ": compact scene is damaged: its checksum does not match");
  }
  // A game without the scene's component types (or with a field of another kind) refuses it.
  std::vector<std::string> layers = Engine().layerNames();
  SceneDescription scene;
  std::string bytes, error;
  ASSERT_TRUE(readJson("Level1", layers, scene, bytes));
  TypeRegistry empty;
  SceneDescription out;
  EXPECT_FALSE(compact::read(
      bytes, empty, [](std::string_view) { return 8; }, out, error));
  EXPECT_EQ(error.rfind("compact scene does not match this game: component type ", 0), 0u) << error;
  EXPECT_TRUE(out.objects.empty());
  // Cut short: the length check catches it before anything is read.
  EXPECT_FALSE(compact::read(
      std::string_view(bytes).substr(0, bytes.size() - 1), TypeRegistry::global(),
      [](std::string_view) { return 8; }, out, error));
  EXPECT_EQ(error, "compact scene is damaged: its length does not match");
}

TEST(CompactScene, AFormWhoseReferencesOrPendingPartsDoNotHoldTogetherIsRefused) {
  // What the builder takes on trust is checked when the form is read: a crafted archive can carry a
  // compact scene whose checksums are right and whose contents are not.
  contenttest::registerContentTestTypes();
  const TypeInfo& probe = contenttest::Probe::staticType();
  const TypeInfo& label = contenttest::Label::staticType();
  auto scene = [&] {
    SceneDescription d;
    d.name = "Crafted";
    d.objects.resize(3);
    d.objects[0].components.push_back({&probe, true, {}});
    d.objects[1].parent = 0;
    d.objects[1].components.push_back({&label, true, {}});
    d.objects[2].parent = 1;
    FieldAssignment a{probe.findField("label"), {}};
    a.value.kind = FieldKind::Component;
    a.value.node = 1;
    a.value.component = 0;
    d.objects[0].components[0].fields.push_back(std::move(a));
    d.pendingParts.push_back({0, 3, 2, {1, 0}, nullptr});
    return d;
  };
  const std::vector<std::string> layers = Engine().layerNames();
  auto readBack = [&](const SceneDescription& d, std::string& error) {
    std::string bytes;
    EXPECT_TRUE(compact::write(d, layers, layers, {}, bytes, error)) << error;
    SceneDescription out;
    // A part's own objects are checked when it is read: when it is built, or here.
    return compact::read(
               bytes, TypeRegistry::global(), [](std::string_view) { return 8; }, out, error) &&
           compact::readUnreadParts(out, error);
  };
  std::string error;
  ASSERT_TRUE(readBack(scene(), error)) << error;
  struct Case {
    std::function<void(SceneDescription&)> spoil;
    const char* what;
  };
  const Case cases[] = {
      {[](SceneDescription& d) { d.objects[0].components[0].fields[0].value.component = 3; },
       "a component reference names a component its object does not have"},
      {[](SceneDescription& d) { d.pendingParts[0].components = 5; },
       "a pending part's component count is wrong"},
      {[](SceneDescription& d) {
         d.pendingParts[0].releaseOrder = {1, 1};
       },
       "a pending part's release order is wrong"},
      {[](SceneDescription& d) { d.pendingParts[0].end = 2; }, "a pending part is not one subtree"},
      {[](SceneDescription& d) { d.pendingParts[0].end = 0; }, "a pending part is empty"},
  };
  for (const Case& c : cases) {
    SceneDescription d = scene();
    c.spoil(d);
    EXPECT_FALSE(readBack(d, error)) << c.what;
    EXPECT_EQ(error, std::string("compact scene does not match this game: ") + c.what);
  }
}

TEST(CompactScene, APartThatReadsOnlyWhenBuiltAndDoesNotHoldTogetherIsBuiltEmptyWithOneError) {
  // The scene's read passes over a pending part's objects; a crafted part whose own objects do not hold
  // together is found when the part is built, and that part stays empty.
  contenttest::registerContentTestTypes();
  Quiet quiet;
  const TypeInfo& label = contenttest::Label::staticType();
  SceneDescription d;
  d.name = "Crafted";
  d.objects.resize(3);
  d.objects[0].name = "Root";
  d.objects[1].name = "Part";
  d.objects[1].parent = 0;
  d.objects[1].active = false;
  d.objects[1].components.push_back({&label, true, {}});
  d.objects[2].parent = 1;
  d.pendingParts.push_back({1, 3, 4, {0}, nullptr});  // one component, not four
  const std::vector<std::string> layers = Engine().layerNames();
  std::string bytes, error;
  ASSERT_TRUE(compact::write(d, layers, layers, {}, bytes, error)) << error;
  auto scene = std::make_shared<SceneDescription>();
  ASSERT_TRUE(compact::read(
      bytes, TypeRegistry::global(), [](std::string_view) { return 8; }, *scene, error))
      << error;
  ASSERT_TRUE(scene->pendingParts[0].deferred);

  struct Errors : LogSink {
    std::vector<std::string> lines;
    void write(LogLevel level, std::string_view text) override {
      if (level == LogLevel::Error) lines.emplace_back(text);
    }
  } errors;
  log::addSink(&errors);
  Engine e;
  buildScene(e, std::shared_ptr<const SceneDescription>(scene));
  SceneObject* part = e.findIncludingInactive("Part");
  ASSERT_NE(part, nullptr);
  part->setActive(true);
  e.buildPending(*part);
  log::removeSink(&errors);
  EXPECT_EQ(part->componentCount(), 0u);
  EXPECT_EQ(part->childCount(), 0u);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(
      errors.lines[0],
      "scene Crafted: the part under Root/Part cannot be built: compact scene does not match this game: a "
      "pending part's component count is wrong");
}

TEST(CompactScene, APartNamingARecordFirstIsReadWithTheSceneSoTheRecordStaysOne) {
  // A record first written inside a part that is read later, and named outside the part too, would come out
  // as a second record: such a part is read with the scene. Named before the part, it is the scene's already.
  contenttest::registerContentTestTypes();
  Quiet quiet;
  const fs::path dir = fs::temp_directory_path() / ("compact-records-" + std::to_string(getpid()));
  fs::create_directories(dir / "scenes");
  fs::copy(kFixtures + "/records", dir / "records", fs::copy_options::recursive);
  const std::string outside =
      R"({"id": 10, "name": "Outside", "components": [{"type": "Probe", "fields": {"config": "records/GameConfig.json"}}]})";
  const std::string part = R"({"id": 1, "name": "Part", "active": false, "children": [
      {"id": 2, "name": "A", "components": [{"type": "Probe", "fields": {"config": "records/GameConfig.json"}}]},
      {"id": 3, "name": "B"}, {"id": 4, "name": "C"}, {"id": 5, "name": "D"}, {"id": 6, "name": "E"},
      {"id": 7, "name": "F"}, {"id": 8, "name": "G"}, {"id": 9, "name": "H"}]})";
  for (const bool outsideFirst : {true, false}) {
    SCOPED_TRACE(outsideFirst ? "named before the part" : "named after the part");
    std::ofstream(dir / "scenes" / "Shared.json")
        << "{\"objects\": [" << (outsideFirst ? outside + ", " + part : part + ", " + outside) << "]}";

    const ContentFolder folder(dir.string());
    std::vector<std::string> layers = Engine().layerNames();
    ContentReader reader(folder, TypeRegistry::global(), &layers);
    reader.keepRecordFields();
    SceneDescription json;
    ASSERT_TRUE(reader.readScene("Shared", json));
    planPendingParts(json);
    ASSERT_EQ(json.pendingParts.size(), 1u);
    std::string bytes, error;
    ASSERT_TRUE(compact::write(
        json, layers, Engine().layerNames(), [&reader](const Reflected* r) { return reader.recordFields(r); },
        bytes, error))
        << error;
    auto scene = std::make_shared<SceneDescription>();
    ASSERT_TRUE(compact::read(
        bytes, TypeRegistry::global(), [](std::string_view) { return 8; }, *scene, error))
        << error;
    EXPECT_EQ(scene->pendingParts[0].deferred != nullptr, outsideFirst) << "read later only when it can be";

    Engine e;
    buildScene(e, std::shared_ptr<const SceneDescription>(scene));
    SceneObject* built = e.findIncludingInactive("Part");
    ASSERT_NE(built, nullptr);
    built->setActive(true);
    e.buildPending(*built);
    SceneObject* a = e.findIncludingInactive("A");
    ASSERT_NE(a, nullptr);
    const auto* inPart = a->getComponent<contenttest::Probe>();
    ASSERT_TRUE(inPart && inPart->config);
    EXPECT_FLOAT_EQ(inPart->config->speed, 4.5f);
    const auto* named = e.find("Outside")->getComponent<contenttest::Probe>();
    EXPECT_EQ(named->config.get(), inPart->config.get()) << "one record file, one shared record";
  }
  fs::remove_all(dir);
}
