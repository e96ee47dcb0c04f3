// Every way a scene can be broken: each broken fixture is refused with exactly these lines, nothing of
// it is created and the scene that was running stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ContentTestTypes.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"

using namespace platform;
using contenttest::Probe;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/platform/content/fixtures";

// One row of the table: a scene's bare name, without folder or extension, and the complete list of
// lines it is refused with.
struct BrokenScene {
  const char* scene;
  // Compared as a whole vector, so the number and order of lines count: bad_two_errors must give
  // its count line before its speed line, and an extra line fails the row.
  std::vector<std::string> errors;
};

// Scene fixture -> the exact lines it is refused with.
const BrokenScene kBroken[] = {
    // the file itself
    {"bad_malformed",
     {"scenes/bad_malformed.json: malformed JSON: parse error at line 2, column 16: syntax error while parsing object key - "
      "unexpected ','; expected string literal"}},
    {"bad_deep", {"scenes/bad_deep.json: malformed JSON: nested deeper than 64 levels"}},
    {"bad_duplicate_key", {"scenes/bad_duplicate_key.json: malformed JSON: key \"name\" given twice in one object"}},
    // names from the file reach the log without control characters, and cut
    {"bad_control_name",
     {"scenes/bad_control_name.json: Evil\\x00\\x1B[31mRed: components[0]: unknown component type 'NoSuchScript'"}},
    {"bad_long_name",
     {"scenes/bad_long_name.json: " + std::string(200, 'a') + "...: components[0]: unknown component type 'NoSuchScript'"}},
    {"bad_scene_shape", {"scenes/bad_scene_shape.json: expected a scene {\"objects\": [...]}, got an array"}},
    {"bad_unknown_key",
     {"scenes/bad_unknown_key.json: Root: postion: unknown object key (expected one of id, name, tag, layer, active, "
      "position, rotation, scale, rect, components, children)"}},
    // component types and fields
    {"bad_unknown_component", {"scenes/bad_unknown_component.json: Root: components[0]: unknown component type 'NoSuchScript'"}},
    {"bad_abstract_component",
     {"scenes/bad_abstract_component.json: Root: components[0]: component type 'AbstractPart' cannot be created (abstract)"}},
    {"bad_unknown_field", {"scenes/bad_unknown_field.json: GameManager: Probe.spede: unknown field of Probe"}},
    {"bad_struct_field", {"scenes/bad_struct_field.json: GameManager: Probe.favourite.knd: unknown field of MealEntry"}},
    // value types and ranges
    {"bad_string_for_float", {"scenes/bad_string_for_float.json: GameManager: Probe.speed: expected a float, got a string"}},
    {"bad_bool_for_int", {"scenes/bad_bool_for_int.json: GameManager: Probe.count: expected an int, got true (a bool)"}},
    {"bad_bool_for_float", {"scenes/bad_bool_for_float.json: GameManager: Probe.speed: expected a float, got false (a bool)"}},
    {"bad_fraction_for_int", {"scenes/bad_fraction_for_int.json: GameManager: Probe.count: expected an int, got 2.5 (a fraction)"}},
    {"bad_float_too_large_for_int",
     {"scenes/bad_float_too_large_for_int.json: GameManager: Probe.count: expected an int, got 3000000000.0 (outside "
      "-2147483648..2147483647)"}},
    {"bad_int_overflow",
     {"scenes/bad_int_overflow.json: GameManager: Probe.count: expected an int, got 2147483648 (outside "
      "-2147483648..2147483647)"}},
    {"bad_number_overflow",
     {"scenes/bad_number_overflow.json: malformed JSON: number overflow parsing '1e400'"}},
    {"bad_float_out_of_range",
     {"scenes/bad_float_out_of_range.json: GameManager: Probe.speed: expected a float, got 1e+39 (outside the float range)"}},
    {"bad_vector_shape", {"scenes/bad_vector_shape.json: GameManager: Probe.target: expected [x, y, z] (3 numbers), got 2 elements"}},
    {"bad_position_type",
     {"scenes/bad_position_type.json: Root: position: element 1: expected a number, got true (a bool) in [x, y, z] (3 numbers)"}},
    {"bad_colour",
     {"scenes/bad_colour.json: GameManager: Probe.tint: expected a colour [r, g, b, a] with channels 0..1 or \"#RRGGBBAA\", "
      "got 2 in channel 2"}},
    {"bad_colour_hex",
     {"scenes/bad_colour_hex.json: GameManager: Probe.tint: expected a colour [r, g, b, a] with channels 0..1 or "
      "\"#RRGGBBAA\", got \"#GG0000\""}},
    {"bad_enum",
     {"scenes/bad_enum.json: GameManager: Probe.heat: unknown value 'Boiling' of enum Heat (expected one of Cold, Warm, Hot)"}},
    {"bad_list_element", {"scenes/bad_list_element.json: GameManager: Probe.numbers[1]: expected an int, got a string"}},
    {"bad_layer", {"scenes/bad_layer.json: Root: layer: expected a layer name or an index 0..31, got 40"}},
    {"bad_two_errors",
     {"scenes/bad_two_errors.json: GameManager: Probe.count: expected an int, got a string",
      "scenes/bad_two_errors.json: GameManager: Probe.speed: expected a float, got a string"}},
    // references
    {"bad_dangling_reference",
     {"scenes/bad_dangling_reference.json: GameManager/Pans: Probe.other: dangling reference 99 (no object with that id in the file)"}},
    {"bad_dangling_component_reference",
     {"scenes/bad_dangling_component_reference.json: GameManager: Probe.labels[0]: dangling component reference 50 (no "
      "component with that id in the file)"}},
    {"bad_missing_component",
     {"scenes/bad_missing_component.json: GameManager: Probe.label: object 10 ('GameManager/Pans') has no Label component"}},
    {"bad_component_wrong_type",
     {"scenes/bad_component_wrong_type.json: GameManager: Probe.label: component 11 is a Probe (expected Label)"}},
    {"bad_reference_path",
     {"scenes/bad_reference_path.json: GameManager: Probe.other: reference 10: no object at path 'Lid' under 'GameManager/Pans'"}},
    {"bad_reference_to_component_id",
     {"scenes/bad_reference_to_component_id.json: GameManager: Probe.other: reference 11 names a component (expected an "
      "object id; add \"component\": 11 to pick that component)"}},
    {"bad_operation_name", {"scenes/bad_operation_name.json: GameManager: Probe.onPress[0]: Probe has no operation 'Pong'"}},
    {"bad_operation_component",
     {"scenes/bad_operation_component.json: GameManager: Probe.onPress[0]: object 10 ('GameManager/Pans') has no Label component"}},
    {"bad_duplicate_id", {"scenes/bad_duplicate_id.json: Second: id: duplicate id 5 (also used by 'First')"}},
    {"bad_duplicate_component_id",
     {"scenes/bad_duplicate_component_id.json: Second: id: duplicate id 6 (also used by a component of 'First')"}},
    // records
    {"bad_missing_record", {"scenes/bad_missing_record.json: GameManager: Probe.config: missing record file records/Nope.json"}},
    {"bad_record_type",
     {"scenes/bad_record_type.json: GameManager: Probe.config: records/Palette.json is a TestPalette record (expected TestConfig)"}},
    {"bad_record_field", {"records/BadConfig.json: TestConfig.speed: expected a float, got a string"}},
    {"bad_record_malformed",
     {"records/Malformed.json: malformed JSON: parse error at line 2, column 1: syntax error while parsing object key - "
      "unexpected end of input; expected string literal"}},
    {"bad_record_path_escape",
     {"scenes/bad_record_path_escape.json: GameManager: Probe.config: refused record path '../records/GameConfig.json': "
      "path contains '..'"}},
    {"bad_record_path_absolute",
     {"scenes/bad_record_path_absolute.json: GameManager: Probe.config: refused record path '/etc/passwd': absolute path "
      "(expected a path inside the content folder)"}},
    {"bad_record_path_deep",
     {"scenes/bad_record_path_deep.json: GameManager: Probe.config: refused record path 'records/old/GameConfig.json': path "
      "has more than one folder level"}},
    // templates
    {"bad_missing_template",
     {"scenes/bad_missing_template.json: PanLeft: template: missing template file templates/NoSuchPan.json"}},
    {"bad_template_name",
     {"scenes/bad_template_name.json: PanLeft: template: refused template name '../templates/Pan': name contains a slash "
      "(expected a bare name)"}},
    {"bad_template_bomb",
     {"scenes/bad_template_bomb.json: more than 100000 objects once its templates are expanded; the scene is refused"}},
    {"bad_template_cycle", {"templates/CycleB.json: Loop/B/A: template: template cycle CycleA -> CycleB -> CycleA"}},
    {"bad_template_content", {"templates/BadField.json: Broken/Part: Label.txt: unknown field of Label"}},
    {"bad_override_path", {"scenes/bad_override_path.json: PanLeft: overrides[0].path: no object at path 'Handle' in template Pan"}},
    // an override's reference resolves among the scene's ids, not the template's
    {"bad_override_value",
     {"scenes/bad_override_value.json: PanLeft: Probe.other: dangling reference 3 (no object with that id in the file)"}},
};

// Gives each test its own Engine with the fixtures as content folder. What outlives an engine,
// namely the Probe log and the echo setting, is put into a known state by SetUp, and TearDown
// turns the echo back on.
class ContentValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    contenttest::registerContentTestTypes();
    // The log is static, so lines from an earlier test in the same process would otherwise still
    // be in it.
    Probe::events().clear();
    log::setEchoToStderr(false);
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its content folder.
    ASSERT_TRUE(scenes().setContentFolder(kFixtures));
  }
  void TearDown() override { log::setEchoToStderr(true); }
  // Looked up afresh on each call. The tests rely on getting the same manager for the same engine,
  // because lastErrors() has to report on the load made one call earlier.
  SceneManager& scenes() { return SceneManager::of(engine); }
  Engine engine;
  LogCapture capture;
};

// Takes each row through validateScene, loadScene and loadSceneNow while Loader is running. All
// three must refuse it, and afterwards the active scene, its Boot object, the object count and the
// Probe log must be as they were before the loop.
TEST_F(ContentValidation, EveryBrokenSceneIsRefusedWithItsExactErrorsAndTheRunningSceneStays) {
  ASSERT_TRUE(scenes().loadSceneNow("Loader"));
  engine.step(1.f / 60.f);  // the loader scene's start steps
  // A reference rather than a name: it turns false once this very object is destroyed, so it also
  // catches Loader being torn down and built again, which would leave the scene name and object
  // count equal.
  ObjectRef boot = engine.find("Boot");
  const std::size_t objects = engine.objectCount();
  // Cleared after Loader has run its first frame, so whatever the log holds at the end came from
  // the broken scenes.
  Probe::events().clear();
  for (const BrokenScene& c : kBroken) {
    SCOPED_TRACE(c.scene);
    std::vector<std::string> checked;
    EXPECT_FALSE(scenes().validateScene(c.scene, checked));
    EXPECT_EQ(checked, c.errors);

    // Without this, a line logged by the validation above or by an earlier row could satisfy the
    // contains check below.
    capture.clear();
    EXPECT_FALSE(scenes().loadScene(c.scene));
    EXPECT_EQ(scenes().lastErrors(), c.errors);
    for (const std::string& e : c.errors) EXPECT_TRUE(capture.contains(e, LogLevel::Error)) << e;
    // Runs a frame so that a scene change left waiting by loadScene would take place here and show
    // up in the checks that follow.
    engine.step(1.f / 60.f);
    EXPECT_FALSE(scenes().loadSceneNow(c.scene));
    EXPECT_EQ(scenes().activeSceneName(), "Loader");
    EXPECT_TRUE(boot);
    EXPECT_EQ(engine.objectCount(), objects);
  }
  // Calling front() on an empty vector would be undefined, but the streamed message is evaluated
  // only when the expectation fails, and then the log has at least one entry.
  EXPECT_TRUE(Probe::events().empty()) << Probe::events().front();
}

// The reverse of the test above, which starts from the table: this one starts from the folder, so
// a new bad_ fixture without a row fails here instead of going unnoticed.
TEST_F(ContentValidation, EveryBrokenFixtureIsInTheTable) {
  for (auto& e : std::filesystem::directory_iterator(kFixtures + "/scenes")) {
    std::string n = e.path().stem().string();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "bad_enum" gives 0 and goes on, "Loader" gives npos and is skipped.
    if (n.rfind("bad_", 0) != 0) continue;
    bool listed = false;
    for (const BrokenScene& c : kBroken) listed = listed || n == c.scene;
    EXPECT_TRUE(listed) << n;
  }
}

TEST_F(ContentValidation, SceneNamesResolveOnlyInsideTheContentFolder) {
  // Some names break several rules, and the message shows which is reported: a slash comes before
  // '..' in the first case, and '..' before the leading dot in the second. The NUL case passes its
  // length, 8 (six letters, the NUL and the x), because a string made from the bare literal would
  // end at the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"../fixtures/scenes/Loader", "refused scene name '../fixtures/scenes/Loader': name contains a slash (expected a bare name)"},
      {"..", "refused scene name '..': name contains '..'"},
      {"scenes/Loader", "refused scene name 'scenes/Loader': name contains a slash (expected a bare name)"},
      {"/etc/passwd", "refused scene name '/etc/passwd': name contains a slash (expected a bare name)"},
      {"C:\\x", "refused scene name 'C:\\x': name contains a colon"},
      {std::string("Loader\0x", 8), "refused scene name 'Loader\\x00x': name contains a NUL character"},
      {"Level\n1", "refused scene name 'Level\\x0A1': name contains a control character"},
      {"", "refused scene name '': empty name"},
      {".hidden", "refused scene name '.hidden': name starts with '.'"},
  };
  for (const auto& [name, message] : cases) {
    EXPECT_FALSE(scenes().loadScene(name)) << name;
    // Fatal, so that the index below cannot read an empty vector. The size of one also shows that
    // each load replaces the previous errors instead of adding to them.
    ASSERT_EQ(scenes().lastErrors().size(), 1u) << name;
    EXPECT_EQ(scenes().lastErrors()[0], message);
  }
  // No scene is loaded in this test, so the count has to be zero outright rather than equal to an
  // earlier one.
  EXPECT_EQ(engine.objectCount(), 0u);
}

// Builds a small content folder whose scene and record are well formed but lie outside it, reached
// through links. Their contents give no cause for refusal, so what is tested is where the links
// lead.
TEST_F(ContentValidation, LinksLeadingOutOfTheContentFolderAreRefused) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("skillet-content-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, for instance after a fatal
  // assertion stopped it before the removal at the end. Links are removed as links; their targets
  // are not followed.
  fs::remove_all(root);
  fs::create_directories(root / "content" / "scenes");
  fs::create_directories(root / "outside");
  // Each temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before anything reads it.
  std::ofstream(root / "content" / "scenes.json") << "[\"Escape\"]";
  std::ofstream(root / "outside" / "Escape.json") << "{\"objects\": [{\"name\": \"Intruder\"}]}";
  std::ofstream(root / "outside" / "Config.json") << "{\"type\": \"TestConfig\", \"fields\": {}}";
  // The first kind of link: the scene file itself is one, under a name that passes the rules for
  // bare scene names.
  fs::create_symlink(root / "outside" / "Escape.json", root / "content" / "scenes" / "Escape.json");
  // The second kind: the folder is the link, while Config.json inside it is an ordinary file.
  // Looking at the last part of the path alone would miss this one.
  fs::create_symlink(root / "outside", root / "content" / "records");

  // Replaces the fixture folder that SetUp gave to the same manager.
  ASSERT_TRUE(scenes().setContentFolder((root / "content").string()));
  EXPECT_FALSE(scenes().loadSceneNow("Escape"));
  ASSERT_EQ(scenes().lastErrors().size(), 1u);
  EXPECT_EQ(scenes().lastErrors()[0], "scenes/Escape.json: refused path: path leads outside the content folder");
  RecordRef<contenttest::TestConfig> config;
  std::vector<std::string> errors;
  // Reads the record directly through a folder object, with no scene involved, so the message
  // below lacks the scene, object and field prefix that the record rows of the table carry.
  EXPECT_FALSE(loadRecord(ContentFolder((root / "content").string()), "records/Config.json", config, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "refused record path 'records/Config.json': path leads outside the content folder");
  EXPECT_EQ(engine.objectCount(), 0u);
  fs::remove_all(root);
}

TEST(ContentJson, NumbersAndDepthAtTheEdges) {
  nlohmann::json j;
  std::string error;
  // 64 levels are fine, 65 are refused, and 100000 cannot exhaust the stack.
  EXPECT_TRUE(ContentFolder::parseJson(std::string(64, '[') + std::string(64, ']'), j, error)) << error;
  EXPECT_FALSE(ContentFolder::parseJson(std::string(65, '[') + std::string(65, ']'), j, error));
  EXPECT_EQ(error, "malformed JSON: nested deeper than 64 levels");
  // These brackets are never closed, so the text is also a syntax error; this line asks for a
  // refusal and leaves the message open. The next call closes them, and the message checked after
  // it belongs to that call.
  EXPECT_FALSE(ContentFolder::parseJson(std::string(100000, '['), j, error));
  EXPECT_FALSE(ContentFolder::parseJson(std::string(100000, '[') + std::string(100000, ']'), j, error));
  EXPECT_EQ(error, "malformed JSON: nested deeper than 64 levels");
}

// A key twice in one object is refused however it is spelled; the same key in two objects is fine. A large flat
// file (2 MB, a hundred thousand elements) is read whole.
TEST(ContentJson, DuplicateKeysAndLargeFiles) {
  nlohmann::json j;
  std::string error;
  EXPECT_FALSE(ContentFolder::parseJson(R"({"a": 1, "b": {"c": 2}, "\u0061": 3})", j, error));
  EXPECT_EQ(error, "malformed JSON: key \"a\" given twice in one object");
  // A refused text leaves no partly read value behind.
  EXPECT_TRUE(j.is_null());
  // The key "a" appears four times, each in a different object: the outer one, the one under "b"
  // and the two in the list.
  EXPECT_TRUE(ContentFolder::parseJson(R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})", j, error)) << error;
  EXPECT_EQ(j["c"][1]["a"], 4);

  // Each element adds 21 bytes, so passing 2 MiB (2097152 bytes) takes 99865 of them, well above
  // the 90000 asked for below. Nesting stays at three levels, so the depth limit plays no part.
  std::string big = "[";
  while (big.size() < 2u * 1024u * 1024u) big += "{\"x\": [1, 2.5, \"s\"]},";
  // Overwrites the comma after the last element, which both closes the array and avoids a trailing
  // comma.
  big.back() = ']';
  ASSERT_TRUE(ContentFolder::parseJson(big, j, error)) << error;
  EXPECT_GT(j.size(), 90000u);
  // Looks into the last element to show that reading got to the end with its values intact.
  EXPECT_EQ(j.back()["x"][1], 2.5);
}

}  // namespace
