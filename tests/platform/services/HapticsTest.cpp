/*
 * Checks that haptic pulses reach the recorder in order, reach the trace under their names, and
 * can be looked up by name from content. Pulses go to the recorder until a data folder is set, and
 * from then on to the trace alone.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"

using namespace platform;

namespace {
// The order matters: the names in the trace test are matched to it by index.
const HapticType kAll[] = {HapticType::Warning,   HapticType::Failure, HapticType::Success,
                           HapticType::Light,     HapticType::Medium,  HapticType::Heavy,
                           HapticType::Selection, HapticType::Soft,    HapticType::Rigid};
constexpr std::size_t kKinds = std::size(kAll);
}  // namespace

TEST(Haptics, RecorderKeepsEveryPulseInOrder) {
  Engine engine;
  Services& s = Services::of(engine);
  for (HapticType t : kAll) s.haptics().play(t);
  s.haptics().play(HapticType::Light);
  const auto& played = s.recordedHaptics().played();
  ASSERT_EQ(played.size(), kKinds + 1);
  for (std::size_t i = 0; i < kKinds; ++i) EXPECT_EQ(played[i], kAll[i]);
  EXPECT_EQ(played[kKinds], HapticType::Light);
}

TEST(Haptics, PulsesGoToTheTraceByName) {
  TempDir tmp;
  Engine engine;
  Services& s = Services::of(engine);
  // Has to come before the pulses, as it changes what haptics() returns; the recorder stays empty
  // afterwards.
  ASSERT_TRUE(s.dataFolder().set(tmp.path));  // desktop haptics now
  ASSERT_TRUE(Trace::of(engine).open((tmp.path / "trace.jsonl").string()));
  for (HapticType t : kAll) s.haptics().play(t);
  Trace::of(engine).close();
  EXPECT_TRUE(s.recordedHaptics().played().empty());
  const auto lines = readLines(tmp.path / "trace.jsonl");
  ASSERT_EQ(lines.size(), kKinds);
  const char* names[] = {"warning", "failure",   "success", "light", "medium",
                         "heavy",   "selection", "soft",    "rigid"};
  for (std::size_t i = 0; i < kKinds; ++i) {
    EXPECT_EQ(lines[i], std::string(R"({"t":0,"frame":0,"kind":"haptic","type":")") + names[i] + "\"}");
    EXPECT_EQ(hapticName(kAll[i]), names[i]);
  }
}

TEST(Haptics, KindsReadFromContentByName) {
  const EnumDesc& d = EnumTraits<HapticType>::desc();
  // Starts at a value that is no kind, so a lookup that wrote nothing would show.
  int v = -1;
  ASSERT_TRUE(d.valueOf("Heavy", v));
  EXPECT_EQ(static_cast<HapticType>(v), HapticType::Heavy);
  ASSERT_TRUE(d.valueOf("Selection", v));
  EXPECT_EQ(static_cast<HapticType>(v), HapticType::Selection);
  // Fails when a kind is added without extending kAll, which keeps the other tests complete.
  EXPECT_EQ(d.values.size(), kKinds);
}
