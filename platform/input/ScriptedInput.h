#pragma once
// Plays an input script into the Input system: each event is pushed, through the same feeders the
// backend uses, in the first frame whose time has reached the event's time. A click presses and releases
// at the centre of the named screen-space object as it is laid out when the click comes due.
#include <cstddef>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace platform {

class ScriptedInput : public InputSource {
 public:
  explicit ScriptedInput(InputScript script);
  /// Adds a player of `script` to the engine's Input system and returns it (the Input system owns it).
  static ScriptedInput& play(Engine& engine, InputScript script);

  void feed(Input& input, double timeSeconds) override;
  /// Every event has been pushed.
  bool finished() const { return next_ >= script_.events.size(); }
  /// Events pushed so far.
  std::size_t eventsPlayed() const { return next_; }
  const InputScript& script() const { return script_; }

 private:
  void push(Input& input, const ScriptEvent& e);
  InputScript script_;
  std::size_t next_ = 0;
};

}  // namespace platform
