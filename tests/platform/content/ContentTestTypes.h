#pragma once
// Small component and record types that use every kind of field a scene file can set.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace contenttest {

enum class Heat { Cold, Warm, Hot };

struct MealEntry : platform::Reflected {
  SKILLET_RECORD(MealEntry)
  std::string kind;
  int32_t count = 0;
  platform::Color tint;
};

struct TestPalette : platform::Reflected {
  SKILLET_RECORD(TestPalette)
  std::vector<platform::Color> colors;
};

struct TestConfig : platform::Reflected {
  SKILLET_RECORD(TestConfig)
  float speed = 0;
  int32_t lives = 0;
  Heat heat = Heat::Cold;
  std::vector<std::string> names;
  std::vector<MealEntry> meals;
  platform::RecordRef<TestPalette> palette;
};

/// A label-like component that other fields point at.
class Label : public platform::Component {
  SKILLET_COMPONENT(Label)
 public:
  std::string text;
};

/// A Label subtype: a CompRef<Label> field accepts it.
class FancyLabel : public Label {
  SKILLET_COMPONENT(FancyLabel)
 public:
  float glow = 0;
};

/// Cannot be created from content.
class AbstractPart : public platform::Component {
  SKILLET_COMPONENT(AbstractPart)
 public:
  virtual void mustOverride() = 0;
};

/// Holds every field kind and writes its lifecycle steps into `events()`.
class Probe : public platform::Component {
  SKILLET_COMPONENT(Probe)
 public:
  int32_t count = 0;
  float speed = 0;
  bool flag = false;
  std::string title;
  platform::Vec2 offset{0};
  platform::Vec3 target{0};
  platform::Color tint;
  Heat heat = Heat::Cold;
  platform::ObjectRef other;
  platform::CompRef<Label> label;
  std::vector<int32_t> numbers;
  std::vector<platform::ObjectRef> objects;
  std::vector<platform::CompRef<Label>> labels;
  std::vector<std::vector<float>> grid;
  std::vector<Heat> heats;
  std::vector<MealEntry> meals;
  MealEntry favourite;
  platform::RecordRef<TestConfig> config;
  platform::RecordRef<TestConfig> config2;
  platform::RecordRef<TestPalette> palette;
  platform::PictureRef picture;
  platform::OperationList onPress;
  int pings = 0;

  void Ping() { ++pings; }
  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  /// Lifecycle log of every Probe: "awake Name count=N", "enable Name", "start Name", "disable Name", "destroy Name".
  static std::vector<std::string>& events();
  /// The first Probe that woke with flag set (a scene singleton in miniature).
  static platform::CompRef<Probe>& instance();
};

/// Registers the types above in TypeRegistry::global() (twice is harmless).
void registerContentTestTypes();

}  // namespace contenttest
