// Each engine system's rank, in one place: the only platform source that compiles the table, so a change
// of a rank rebuilds this file (and the backend's and framework's few systems), not every file that sees
// the engine.
#include "platform/core/SystemOrder.h"

#include "platform/assets/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Capture.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderWorld.h"
#include "platform/routine/Routines.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/PointerDispatch.h"

namespace platform {

SystemOrder EngineSystem::order() const {
  return SystemOrder::Unranked;
}
SystemOrder Assets::order() const {
  return SystemOrder::Assets;
}
SystemOrder Input::order() const {
  return SystemOrder::Input;
}
SystemOrder PointerDispatch::order() const {
  return SystemOrder::PointerDispatch;
}
SystemOrder Physics::order() const {
  return SystemOrder::Physics;
}
SystemOrder Routines::order() const {
  return SystemOrder::Routines;
}
SystemOrder Tweens::order() const {
  return SystemOrder::Tweens;
}
SystemOrder CameraBrain::order() const {
  return SystemOrder::CameraBrain;
}
SystemOrder RenderWorld::order() const {
  return SystemOrder::RenderWorld;
}
SystemOrder MaterialLibrary::order() const {
  return SystemOrder::MaterialLibrary;
}
SystemOrder Services::order() const {
  return SystemOrder::Services;
}
SystemOrder Trace::order() const {
  return SystemOrder::Trace;
}
SystemOrder InputRecorder::order() const {
  return SystemOrder::InputRecorder;
}
SystemOrder Prefs::order() const {
  return SystemOrder::Prefs;
}
SystemOrder SceneManager::order() const {
  return SystemOrder::SceneManager;
}
SystemOrder Capture::order() const {
  return SystemOrder::Capture;
}

}  // namespace platform
