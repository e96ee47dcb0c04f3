/*
 * Describes small fixture types to the reflection system, so that scene and record files can set
 * their fields by name, and has Probe log its lifecycle calls. Each staticType builds its
 * description on first call and keeps it in a function-local static; a derived type asks for its
 * base's description while building its own. registerContentTestTypes hands the component types to
 * the global registry, which has to happen before a scene naming them is read. Probe's log and
 * singleton reference are static too, so engines in one process share them and tests clear the log
 * themselves.
 */
#include "ContentTestTypes.h"

#include "platform/core/SceneObject.h"

namespace platform {
template <>
struct EnumTraits<contenttest::Heat> {
  static const EnumDesc& desc() {
    // The numbers follow the order of the Heat enumerators in the header and have to change with
    // them. The names are what a file writes; a wrong one such as 'Boiling' is refused with this
    // list, in this order.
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
                                   .SKILLET_FIELD(MealEntry, kind)
                                   .SKILLET_FIELD(MealEntry, count)
                                   .SKILLET_FIELD(MealEntry, tint)
                                   .build();
  return info;
}

const TypeInfo& TestPalette::staticType() {
  static const TypeInfo info = TypeBuilder<TestPalette>("TestPalette").SKILLET_FIELD(TestPalette, colors).build();
  return info;
}

const TypeInfo& TestConfig::staticType() {
  static const TypeInfo info = TypeBuilder<TestConfig>("TestConfig")
                                   .SKILLET_FIELD(TestConfig, speed)
                                   .SKILLET_FIELD(TestConfig, lives)
                                   .SKILLET_FIELD(TestConfig, heat)
                                   .SKILLET_FIELD(TestConfig, names)
                                   .SKILLET_FIELD(TestConfig, meals)
                                   .SKILLET_FIELD(TestConfig, palette)
                                   .build();
  return info;
}

const TypeInfo& Label::staticType() {
  static const TypeInfo info =
      TypeBuilder<Label>("Label").base(Component::staticType()).SKILLET_FIELD(Label, text).build();
  return info;
}

const TypeInfo& FancyLabel::staticType() {
  static const TypeInfo info =
      TypeBuilder<FancyLabel>("FancyLabel").base(Label::staticType()).SKILLET_FIELD(FancyLabel, glow).build();
  return info;
}

const TypeInfo& AbstractPart::staticType() {
  // Described even though its pure virtual keeps it from being created: a scene naming it is then
  // refused as abstract, not as an unknown component type.
  static const TypeInfo info = TypeBuilder<AbstractPart>("AbstractPart").base(Component::staticType()).build();
  return info;
}

const TypeInfo& Probe::staticType() {
  // The pings counter is left out, so content cannot set it; it changes through the Ping
  // operation, which bindings in onPress look up by this name.
  static const TypeInfo info = TypeBuilder<Probe>("Probe")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Probe, count)
                                   .SKILLET_FIELD(Probe, speed)
                                   .SKILLET_FIELD(Probe, flag)
                                   .SKILLET_FIELD(Probe, title)
                                   .SKILLET_FIELD(Probe, offset)
                                   .SKILLET_FIELD(Probe, target)
                                   .SKILLET_FIELD(Probe, tint)
                                   .SKILLET_FIELD(Probe, heat)
                                   .SKILLET_FIELD(Probe, other)
                                   .SKILLET_FIELD(Probe, label)
                                   .SKILLET_FIELD(Probe, numbers)
                                   .SKILLET_FIELD(Probe, objects)
                                   .SKILLET_FIELD(Probe, labels)
                                   .SKILLET_FIELD(Probe, grid)
                                   .SKILLET_FIELD(Probe, heats)
                                   .SKILLET_FIELD(Probe, meals)
                                   .SKILLET_FIELD(Probe, favourite)
                                   .SKILLET_FIELD(Probe, config)
                                   .SKILLET_FIELD(Probe, config2)
                                   .SKILLET_FIELD(Probe, palette)
                                   .SKILLET_FIELD(Probe, picture)
                                   .SKILLET_FIELD(Probe, onPress)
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
  // The first flagged Probe wins while it lives. A reference to a destroyed component reads as
  // empty, so a later flagged Probe can take the place.
  if (flag && !instance()) instance() = platform::CompRef<Probe>(this);
}
void Probe::onEnable() { events().push_back("enable " + object().name()); }
void Probe::start() { events().push_back("start " + object().name()); }
void Probe::onDisable() { events().push_back("disable " + object().name()); }
void Probe::onDestroy() { events().push_back("destroy " + object().name()); }

void registerContentTestTypes() {
  auto& r = platform::TypeRegistry::global();
  // Components alone are added here; MealEntry, TestPalette and TestConfig are records and stay
  // out of this list.
  r.add(Label::staticType());
  r.add(FancyLabel::staticType());
  r.add(AbstractPart::staticType());
  r.add(Probe::staticType());
}

}  // namespace contenttest
