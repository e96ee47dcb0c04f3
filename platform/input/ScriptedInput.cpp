#include "platform/input/ScriptedInput.h"

#include <memory>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {
// Frame times are summed in floating point: 60 frames of 1/60 s may add up a hair under 1 s. An event
// that is due within this margin plays in that frame rather than the next.
constexpr double kDueMarginSeconds = 1e-4;
}  // namespace

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {}

ScriptedInput& ScriptedInput::play(Engine& engine, InputScript script) {
  return static_cast<ScriptedInput&>(Input::of(engine).addSource(std::make_unique<ScriptedInput>(std::move(script))));
}

void ScriptedInput::feed(Input& input, double timeSeconds) {
  while (next_ < script_.events.size() && script_.events[next_].time <= timeSeconds + kDueMarginSeconds) {
    push(input, script_.events[next_]);
    ++next_;
  }
}

void ScriptedInput::push(Input& input, const ScriptEvent& e) {
  switch (e.verb) {
    case ScriptVerb::Down:
      input.pushPointerDown(e.point.x, e.point.y);
      break;
    case ScriptVerb::Move:
      input.pushPointerMove(e.point.x, e.point.y);
      break;
    case ScriptVerb::Up:
      input.pushPointerUp();
      break;
    case ScriptVerb::Key:
      input.pushKey(e.name);
      break;
    case ScriptVerb::Click: {
      Vec2 centre{0, 0};
      std::string whyNot;
      const ScreenObjectLocator locate = input.screenObjectLocator();
      if (!locate) {
        whyNot = "no canvas is running";
      } else if (locate(input.engine(), e.name, centre, whyNot)) {
        input.pushPointerDown(centre.x, centre.y);
        input.pushPointerUp();
        break;
      }
      log::error(script_.source + ":" + std::to_string(e.line) + ": click " + e.name + " skipped: " + whyNot);
      break;
    }
  }
}

}  // namespace platform
