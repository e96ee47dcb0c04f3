#pragma once
// A singleton whose object survives scene loads and removes itself when the application quits.
// Registration follows the same first-one-wins rule as NonPersistentSingleton; the creation step is
// fixed. Nothing in the game derives from it today.
#include <type_traits>

#include "framework/singleton/SingletonRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Singleton {

template <class T>
class PersistentSingleton : public platform::Component {
 public:
  /// The registered instance of T in the running engine, or nullptr when there is none.
  static T* Instance() {
    static_assert(std::is_base_of_v<PersistentSingleton<T>, T>, "T must derive from PersistentSingleton<T>");
    platform::Engine* e = platform::Engine::currentOrNull();
    if (!e) return nullptr;
    const SingletonRegistry* r = e->findSystem<SingletonRegistry>();
    if (!r) return nullptr;
    return static_cast<T*>(r->get(SingletonRegistry::slotOf<T>()));
  }

  void awake() final {
    platform::Engine& e = object().engine();
    // A duplicate goes at the end of this frame; keeping it would keep its root (and whatever else
    // hangs there) alive across the next load.
    if (!e.template system<SingletonRegistry>().claim(SingletonRegistry::slotOf<T>(), *this)) return;
    if (object().parent()) {
      // Only a whole root can outlive its scene; keeping this one would keep its root and every
      // unrelated object under it.
      platform::log::warning(type().name + " on '" + object().path() +
                             "' is not on a root object, so it is not kept across scenes; put it on a root object");
      return;
    }
    e.keepAcrossScenes(object());
  }

  void onApplicationQuit() override { object().engine().destroy(object()); }

 protected:
  PersistentSingleton() = default;
  PersistentSingleton(const PersistentSingleton&) = default;
};

}  // namespace Reusable::Singleton
