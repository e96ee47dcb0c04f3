#pragma once
// Reports the level's start, completion and failure, each with a level number, to the analytics
// service. The start goes out when the level manager creates the level (at scene start, not at the
// first touch). The completion names the level just completed whether the save system's completion
// handler ran before this one or after it.
#include <string>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Analytics {

class AnalyticsManager : public Singleton::NonPersistentSingleton<AnalyticsManager> {
  SKILLET_COMPONENT(AnalyticsManager)
 public:
  enum class ProgressType : int32_t { Start = 0, Complete = 1, Fail = 2 };

  /// Names of the ProgressType values, in order.
  std::vector<std::string> progressTypeStrings{"Start", "Complete", "Fail"};

  void awake() override;
  void start() override;
  /// Kept for progression reports by kind; sends nothing.
  void ProgressionEvents(ProgressType progressType);

 private:
  void LevelCreated();
  void LevelStarted();
  void LevelCompleted(Enumeration::LevelType type);
  void LevelFailed();
};

}  // namespace Reusable::Analytics

template <>
struct platform::EnumTraits<Reusable::Analytics::AnalyticsManager::ProgressType> {
  static const platform::EnumDesc& desc();
};
