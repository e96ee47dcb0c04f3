#include "platform/services/Analytics.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/services/Json.h"
#include "platform/services/Trace.h"

namespace platform {

void appendAnalyticsJson(std::string& out, const AnalyticsEvent& e) {
  JsonFields f;
  switch (e.kind) {
    case AnalyticsEventKind::LevelStarted:
      f.add("event", "level_started");
      break;
    case AnalyticsEventKind::LevelCompleted:
      f.add("event", "level_completed");
      break;
    case AnalyticsEventKind::LevelFailed:
      f.add("event", "level_failed");
      break;
    case AnalyticsEventKind::Custom:
      f.add("event", "custom").add("name", e.name);
      break;
  }
  f.add("level", e.level);
  out.push_back('{');
  out += f.str();
  out.push_back('}');
}

void AnalyticsBase::send(const AnalyticsEvent& e) {
  json_.clear();
  // The object begins with '{' and ends with '}', so the trace below can cut one character from
  // each end.
  appendAnalyticsJson(json_, e);
  // The trace line carries the same members after its own t, frame and kind.
  Trace::write("analytics", std::string_view(json_).substr(1, json_.size() - 2));
  deliver(e, json_);
}

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file) : path_(std::move(file)) {}

DesktopAnalytics::~DesktopAnalytics() {
  if (file_) std::fclose(file_);
}

void DesktopAnalytics::deliver(const AnalyticsEvent& e, std::string_view json) {
  (void)e;
  if (!file_ && !failed_) {
    file_ = std::fopen(path_.string().c_str(), "ab+");
    if (!file_) {
      failed_ = true;
      log::error(path_.string() + ": cannot open the analytics file; events go to the trace only");
      return;
    }
    // A run killed in the middle of a line left it unterminated: start on a fresh line.
    if (std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n') {
      std::fseek(file_, 0, SEEK_END);
      std::fputc('\n', file_);
    }
    std::fseek(file_, 0, SEEK_END);
  }
  if (!file_) return;
  if (writeFailing_) {
    // The last write failed part way, perhaps in the middle of a line: start on a fresh one.
    std::clearerr(file_);
    if (std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n') {
      std::fseek(file_, 0, SEEK_END);
      std::fputc('\n', file_);
    }
    std::fseek(file_, 0, SEEK_END);
  }
  const bool ok = std::fwrite(json.data(), 1, json.size(), file_) == json.size() &&
                  std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  // A full disk fails every event: said once, and once more when events are written again.
  if (!ok && !writeFailing_) {
    writeFailing_ = true;
    log::error(path_.string() + ": writing analytics events failed (" + std::strerror(errno) +
               "); events go to the trace only until writing works again");
  } else if (ok && writeFailing_) {
    writeFailing_ = false;
    log::info(path_.string() + ": analytics events are written again");
  }
}

void RecordingAnalytics::deliver(const AnalyticsEvent& e, std::string_view json) {
  (void)json;
  events_.push_back(e);
}

}  // namespace platform
