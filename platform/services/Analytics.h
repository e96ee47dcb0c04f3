#pragma once
// The analytics service: level started / completed / failed with a level number, and named custom
// events with a level number. The desktop build appends one JSON object a line to analytics.jsonl in
// the data folder (flushed per line, so a killed game keeps every event sent) and to the trace:
//   {"event":"level_started","level":1}            {"event":"level_completed","level":1}
//   {"event":"level_failed","level":1} {"event":"custom","name":"user_clicked_income_upgrade","level":2}
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AnalyticsEventKind { LevelStarted, LevelCompleted, LevelFailed, Custom };

/// One sent event.
struct AnalyticsEvent {
  AnalyticsEventKind kind = AnalyticsEventKind::LevelStarted;
  std::string name;  ///< custom events only
  int level = 0;
  bool operator==(const AnalyticsEvent&) const = default;
};

/// Appends the event's JSON object (no newline): {"event":"level_started","level":1}.
void appendAnalyticsJson(std::string& out, const AnalyticsEvent& e);

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void levelStarted(int level) = 0;
  virtual void levelCompleted(int level) = 0;
  virtual void levelFailed(int level) = 0;
  virtual void customEvent(std::string_view name, int level) = 0;
};

/// Shared part of the implementations: every report becomes one AnalyticsEvent, also traced.
class AnalyticsBase : public Analytics {
 public:
  void levelStarted(int level) override { send({AnalyticsEventKind::LevelStarted, {}, level}); }
  void levelCompleted(int level) override { send({AnalyticsEventKind::LevelCompleted, {}, level}); }
  void levelFailed(int level) override { send({AnalyticsEventKind::LevelFailed, {}, level}); }
  void customEvent(std::string_view name, int level) override {
    send({AnalyticsEventKind::Custom, std::string(name), level});
  }

 protected:
  /// Delivers one event (the trace line is already written).
  virtual void deliver(const AnalyticsEvent& e, std::string_view json) = 0;

 private:
  void send(const AnalyticsEvent& e);
  std::string json_;
};

/// Desktop analytics: appends to a file (analytics.jsonl in the data folder).
class DesktopAnalytics : public AnalyticsBase {
 public:
  explicit DesktopAnalytics(std::filesystem::path file);
  ~DesktopAnalytics() override;
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;
  const std::filesystem::path& file() const { return path_; }

 protected:
  void deliver(const AnalyticsEvent& e, std::string_view json) override;

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;        ///< could not open: one error, then events go to the trace only
  bool writeFailing_ = false;  ///< the last write failed (said once, until one succeeds again)
};

/// Keeps every event in memory (tests, runs with no data folder).
class RecordingAnalytics : public AnalyticsBase {
 public:
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 protected:
  void deliver(const AnalyticsEvent& e, std::string_view json) override;

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
