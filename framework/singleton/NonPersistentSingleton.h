#pragma once
// Base of the scene-scoped managers: one registered instance per class, reached through
// T::Instance(). The first instance created in a scene registers itself; a second one has its whole
// object removed at the end of the frame (its own creation work still runs once in that frame).
// An instance whose object has been destroyed (its scene was unloaded) reads as absent, so every
// newly loaded scene registers its own managers.
#include <type_traits>

#include "framework/singleton/SingletonRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Singleton {

template <class T>
class NonPersistentSingleton : public platform::Component {
 public:
  /// The registered instance of T in the running engine, or nullptr when there is none.
  static T* Instance() {
    static_assert(std::is_base_of_v<NonPersistentSingleton<T>, T>, "T must derive from NonPersistentSingleton<T>");
    platform::Engine* e = platform::Engine::currentOrNull();
    if (!e) return nullptr;
    const SingletonRegistry* r = e->findSystem<SingletonRegistry>();
    if (!r) return nullptr;
    return static_cast<T*>(r->get(SingletonRegistry::slotOf<T>()));
  }

  /// Creation step: registers this component. A derived class that extends it calls this first.
  void awake() override { registerInstance(); }

 protected:
  NonPersistentSingleton() = default;
  NonPersistentSingleton(const NonPersistentSingleton&) = default;

  /// Whether this component is the registered instance (false for a duplicate on its way out).
  bool isRegisteredInstance() const { return Instance() == static_cast<const T*>(this); }

 private:
  void registerInstance() {
    object().engine().template system<SingletonRegistry>().claim(SingletonRegistry::slotOf<T>(), *this);
  }
};

}  // namespace Reusable::Singleton
