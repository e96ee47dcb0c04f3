/*
 * Checks where analytics events end up and in what form. With a data folder set, events sent
 * through the services become JSON lines in analytics.jsonl; with none, they stay in an in-memory
 * recorder, and a caller's own implementation can replace either. The shared event sequence and
 * its expected lines tie the two default routes together, since both must yield the same text. The
 * remaining cases damage or block the file and check that later events still get through and that
 * failures are logged once rather than per event.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"

using namespace platform;

namespace {
// The calls must stay in the same order as kExpectedLines, which is compared element by element.
void sendTheGamesEvents(Analytics& a) {
  a.levelStarted(1);
  a.levelCompleted(1);
  a.levelFailed(1);
  a.customEvent("user_clicked_income_upgrade", 2);
  a.customEvent("user_clicked_bonus_upgrade", 2);
}
const std::vector<std::string> kExpectedLines = {
    R"({"event":"level_started","level":1})",
    R"({"event":"level_completed","level":1})",
    R"({"event":"level_failed","level":1})",
    R"({"event":"custom","name":"user_clicked_income_upgrade","level":2})",
    R"({"event":"custom","name":"user_clicked_bonus_upgrade","level":2})",
};
}  // namespace

TEST(Analytics, DesktopAppendsExactLinesToTheDataFolder) {
  TempDir tmp;
  Engine engine;
  Services& s = Services::of(engine);
  ASSERT_TRUE(s.dataFolder().set(tmp.path));
  sendTheGamesEvents(s.analytics());
  // Each line is on disk at once, before anything is closed (a killed game keeps them).
  EXPECT_EQ(readLines(tmp.path / "analytics.jsonl"), kExpectedLines);
  // Events go to one place: once the folder is set, the recorder gets no copy.
  EXPECT_TRUE(s.recordedAnalytics().events().empty());
}

TEST(Analytics, ANewRunAppendsAndATornLastLineIsClosedFirst) {
  TempDir tmp;
  {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the services append to it. The second line has no newline, like a write cut off
    // midway.
    std::ofstream(tmp.path / "analytics.jsonl") << R"({"event":"level_started","level":3})"
                                                << "\n"
                                                << R"({"event":"lev)";
  }
  Engine engine;
  Services& s = Services::of(engine);
  ASSERT_TRUE(s.dataFolder().set(tmp.path));
  s.analytics().levelFailed(3);
  const auto lines = readLines(tmp.path / "analytics.jsonl");
  // The whole line, the torn one and the new event make three. Had the new event been glued to the
  // torn text, there would be two.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"event":"level_started","level":3})");
  EXPECT_EQ(lines[2], R"({"event":"level_failed","level":3})");
}

TEST(Analytics, WithoutADataFolderTheRecorderKeepsTheEvents) {
  Engine engine;
  Services& s = Services::of(engine);
  sendTheGamesEvents(s.analytics());
  const auto& ev = s.recordedAnalytics().events();
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0], (AnalyticsEvent{AnalyticsEventKind::LevelStarted, "", 1}));
  EXPECT_EQ(ev[2], (AnalyticsEvent{AnalyticsEventKind::LevelFailed, "", 1}));
  EXPECT_EQ(ev[3], (AnalyticsEvent{AnalyticsEventKind::Custom, "user_clicked_income_upgrade", 2}));
  std::vector<std::string> lines;
  for (const AnalyticsEvent& e : ev) {
    // A fresh string per event, because appendAnalyticsJson adds to what it is given.
    std::string json;
    appendAnalyticsJson(json, e);
    lines.push_back(json);
  }
  EXPECT_EQ(lines, kExpectedLines);
}

TEST(Analytics, EventNamesAreEscaped) {
  std::string json;
  // The name holds quotes, a backslash and a real newline; the newline must come out as the two
  // characters \n, or one event would span two lines.
  appendAnalyticsJson(json, {AnalyticsEventKind::Custom, "say \"hi\"\\\n", -1});
  EXPECT_EQ(json, R"({"event":"custom","name":"say \"hi\"\\\n","level":-1})");
}

TEST(Analytics, SetImplementationWinsAndNullGoesBackToTheDefault) {
  Engine engine;
  Services& s = Services::of(engine);
  auto mine = std::make_unique<RecordingAnalytics>();
  // Taken before the move, which leaves mine null. It is read only while the services still hold
  // the object.
  RecordingAnalytics* raw = mine.get();
  s.setAnalytics(std::move(mine));
  s.analytics().levelStarted(4);
  EXPECT_EQ(raw->events().size(), 1u);
  EXPECT_TRUE(s.recordedAnalytics().events().empty());
  s.setAnalytics(nullptr);
  s.analytics().levelStarted(4);
  EXPECT_EQ(s.recordedAnalytics().events().size(), 1u);
}

TEST(Analytics, UnwritableFileLogsOnceAndKeepsGoing) {
  TempDir tmp;
  // A directory cannot be opened for writing even by root, which permission bits would not
  // guarantee.
  std::filesystem::create_directories(tmp.path / "analytics.jsonl");  // a folder where the file should be
  Engine engine;
  Services& s = Services::of(engine);
  ASSERT_TRUE(s.dataFolder().set(tmp.path));
  log::setEchoToStderr(false);
  LogCapture logs;
  s.analytics().levelStarted(1);
  s.analytics().levelStarted(2);
  log::setEchoToStderr(true);
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.contains("analytics.jsonl", LogLevel::Error));
}

// A full disk fails every event: one error while it lasts and one line when events are written again,
// which start on a line of their own.
TEST(Analytics, AFullDiskIsSaidOnceAndItsEndOnce) {
  TempDir tmp;
  Engine engine;
  Services& s = Services::of(engine);
  ASSERT_TRUE(s.dataFolder().set(tmp.path));
  s.analytics().levelStarted(1);
  log::setEchoToStderr(false);
  LogCapture logs;
  {
    // The limit is the current size plus 10 bytes, so the first custom event already fails
    // partway. It applies to this block only, letting the events below succeed.
    FileSizeLimit full(std::filesystem::file_size(tmp.path / "analytics.jsonl") +
                       10);  // room for part of a line
    for (int i = 0; i < 50; ++i) s.analytics().customEvent("user_clicked_income_upgrade", 2);
  }
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.contains("analytics.jsonl: writing analytics events failed", LogLevel::Error));
  s.analytics().levelCompleted(1);
  s.analytics().levelStarted(2);
  log::setEchoToStderr(true);
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.contains("analytics.jsonl: analytics events are written again", LogLevel::Info));
  const auto lines = readLines(tmp.path / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"({"event":"level_started","level":1})");
  EXPECT_EQ(lines[2], R"({"event":"level_completed","level":1})") << "after the cut line, a fresh one";
  EXPECT_EQ(lines[3], R"({"event":"level_started","level":2})");
}
