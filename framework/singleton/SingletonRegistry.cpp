/*
 * Keeps one entry per singleton class, found by slot number. claim fills an entry, get reads it
 * and onComponentDestroyed clears it. Since claim asks get who holds the slot, an entry whose
 * object is gone counts as free.
 */
#include "framework/singleton/SingletonRegistry.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SystemOrder.h"

namespace Reusable::Singleton {

SingletonRegistry::SingletonRegistry(platform::Engine& engine) : engine_(engine) {
  entries_.reserve(32);
}

std::size_t SingletonRegistry::nextSlot() {
  // Shared by the whole process, while entries belong to one engine, so a slot can lie beyond this
  // engine's list; get and claim both allow for that.
  static std::size_t next = 0;
  return next++;
}

platform::Component* SingletonRegistry::get(std::size_t slot) const {
  if (slot >= entries_.size()) return nullptr;
  const Entry& e = entries_[slot];
  // The object reference is tested before the component pointer is followed, because the raw
  // pointer may outlive its component.
  if (!e.component || !e.object.get() || e.component->isBeingDestroyed()) return nullptr;
  return e.component;
}

bool SingletonRegistry::claim(std::size_t slot, platform::Component& claimant) {
  if (slot >= entries_.size()) entries_.resize(slot + 1);
  platform::Component* current = get(slot);
  if (!current) {
    entries_[slot] = {platform::ObjectRef(claimant.object()), &claimant};
    return true;
  }
  // Claiming again is harmless; without this test the holder would destroy its own object.
  if (current == &claimant) return true;
  platform::log::info("A second " + claimant.type().name + " on '" + claimant.object().path() +
                      "' is removed; the one on '" + current->object().path() + "' stays");
  engine_.destroy(claimant.object());
  return false;
}

void SingletonRegistry::onComponentDestroyed(platform::Component& c) {
  for (Entry& e : entries_)
    if (e.component == &c) e = Entry{};
}

platform::SystemOrder SingletonRegistry::order() const {
  return platform::SystemOrder::FrameworkSingletons;
}

}  // namespace Reusable::Singleton
