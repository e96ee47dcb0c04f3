#pragma once
// Small helpers for building framework scenes in code and stepping them at a fixed frame time.
#include <memory>
#include <string>
#include <vector>

#include "framework/records/LevelType1.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"

namespace fwtest {

inline constexpr float kDt = 1.f / 60.f;

/// A new object named `name` carrying one new component T.
template <class T>
T& addOn(platform::Engine& e, const std::string& name) {
  return e.createObject(name).addComponent<T>();
}

/// Steps `frames` frames of kDt.
inline void stepFrames(platform::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.step(kDt);
}

/// A level content record naming layout `index`.
inline platform::RecordRef<Reusable::DataRecords::LevelType1> levelRecord(int index) {
  platform::RecordRef<Reusable::DataRecords::LevelType1> r;
  r.record = std::make_shared<Reusable::DataRecords::LevelType1>();
  r.record->levelIndex = index;
  r.path = "records/level" + std::to_string(index) + ".json";
  return r;
}

/// `count` records naming layouts first, first+1, ...
inline std::vector<platform::RecordRef<Reusable::DataRecords::LevelType1>> levelRecords(int count, int first) {
  std::vector<platform::RecordRef<Reusable::DataRecords::LevelType1>> v;
  for (int i = 0; i < count; ++i) v.push_back(levelRecord(first + i));
  return v;
}

}  // namespace fwtest
