#include "ContentTestTypes.h"

#include "platform/core/SceneObject.h"

namespace platform {
template <>
struct EnumTraits<contenttest::Heat> {
  static const EnumDesc& desc() {
    static const EnumDesc d{"Heat", {{"Cold", 0}, {"Warm", 1}, {"Hot", 2}}};
    return d;
  }
};
}  // namespace platform

namespace contenttest {
using platform::TypeBuilder;
using platform::TypeInfo;

const TypeInfo& MealEntry::staticType() {
  static const TypeInfo info = TypeBuilder<MealEntry>("MealEntry")
                                   .field("kind", &MealEntry::kind)
                                   .field("count", &MealEntry::count)
                                   .field("tint", &MealEntry::tint)
                                   .build();
  return info;
}

const TypeInfo& TestPalette::staticType() {
  static const TypeInfo info = TypeBuilder<TestPalette>("TestPalette").field("colors", &TestPalette::colors).build();
  return info;
}

const TypeInfo& TestConfig::staticType() {
  static const TypeInfo info = TypeBuilder<TestConfig>("TestConfig")
                                   .field("speed", &TestConfig::speed)
                                   .field("lives", &TestConfig::lives)
                                   .field("heat", &TestConfig::heat)
                                   .field("names", &TestConfig::names)
                                   .field("meals", &TestConfig::meals)
                                   .field("palette", &TestConfig::palette)
                                   .build();
  return info;
}

const TypeInfo& Label::staticType() {
  static const TypeInfo info =
      TypeBuilder<Label>("Label").base(Component::staticType()).field("text", &Label::text).build();
  return info;
}

const TypeInfo& FancyLabel::staticType() {
  static const TypeInfo info =
      TypeBuilder<FancyLabel>("FancyLabel").base(Label::staticType()).field("glow", &FancyLabel::glow).build();
  return info;
}

const TypeInfo& AbstractPart::staticType() {
  static const TypeInfo info = TypeBuilder<AbstractPart>("AbstractPart").base(Component::staticType()).build();
  return info;
}

const TypeInfo& Probe::staticType() {
  static const TypeInfo info = TypeBuilder<Probe>("Probe")
                                   .base(Component::staticType())
                                   .field("count", &Probe::count)
                                   .field("speed", &Probe::speed)
                                   .field("flag", &Probe::flag)
                                   .field("title", &Probe::title)
                                   .field("offset", &Probe::offset)
                                   .field("target", &Probe::target)
                                   .field("tint", &Probe::tint)
                                   .field("heat", &Probe::heat)
                                   .field("other", &Probe::other)
                                   .field("label", &Probe::label)
                                   .field("numbers", &Probe::numbers)
                                   .field("objects", &Probe::objects)
                                   .field("labels", &Probe::labels)
                                   .field("grid", &Probe::grid)
                                   .field("heats", &Probe::heats)
                                   .field("meals", &Probe::meals)
                                   .field("favourite", &Probe::favourite)
                                   .field("config", &Probe::config)
                                   .field("config2", &Probe::config2)
                                   .field("palette", &Probe::palette)
                                   .field("picture", &Probe::picture)
                                   .field("onPress", &Probe::onPress)
                                   .op("Ping", &Probe::Ping)
                                   .build();
  return info;
}

std::vector<std::string>& Probe::events() {
  static std::vector<std::string> e;
  return e;
}

platform::CompRef<Probe>& Probe::instance() {
  static platform::CompRef<Probe> i;
  return i;
}

void Probe::awake() {
  events().push_back("awake " + object().name() + " count=" + std::to_string(count));
  if (flag && !instance()) instance() = platform::CompRef<Probe>(this);
}
void Probe::onEnable() { events().push_back("enable " + object().name()); }
void Probe::start() { events().push_back("start " + object().name()); }
void Probe::onDisable() { events().push_back("disable " + object().name()); }
void Probe::onDestroy() { events().push_back("destroy " + object().name()); }

void registerContentTestTypes() {
  auto& r = platform::TypeRegistry::global();
  r.add(Label::staticType());
  r.add(FancyLabel::staticType());
  r.add(AbstractPart::staticType());
  r.add(Probe::staticType());
}

}  // namespace contenttest
