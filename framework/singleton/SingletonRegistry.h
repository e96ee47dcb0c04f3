#pragma once
// Which component is the registered instance of each singleton class, per engine. Kept in an engine
// system so that a second engine (a test, a tool) never sees the first one's managers, and so that a
// destroyed instance is forgotten the moment its object goes.
#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

namespace Reusable::Singleton {

class SingletonRegistry : public platform::EngineSystem {
 public:
  platform::SystemOrder order() const override;
  explicit SingletonRegistry(platform::Engine& engine);

  /// Slot of a singleton class; stable for the life of the process.
  template <class T>
  static std::size_t slotOf() {
    static const std::size_t slot = nextSlot();
    return slot;
  }

  /// The instance registered in `slot`, or nullptr when none or its object has been destroyed.
  platform::Component* get(std::size_t slot) const;

  /// The creation-step rule of every scene singleton: the first live claimant of a slot keeps it;
  /// a later one has its whole object scheduled for destruction at the end of the frame. Returns
  /// whether `claimant` is (now) the registered instance.
  bool claim(std::size_t slot, platform::Component& claimant);

  void onComponentDestroyed(platform::Component& c) override;

 private:
  static std::size_t nextSlot();
  struct Entry {
    platform::ObjectRef object;
    platform::Component* component = nullptr;
  };
  platform::Engine& engine_;
  std::vector<Entry> entries_;
};

}  // namespace Reusable::Singleton
