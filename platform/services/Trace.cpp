#include "platform/services/Trace.h"

#include <cinttypes>

#include "platform/services/Json.h"

namespace platform {

Trace::Trace(Engine& engine) : engine_(engine), mainThread_(std::this_thread::get_id()), sink_(*this) {
  line_.reserve(512);
}

Trace::~Trace() {
  close();
}

bool Trace::open(const std::string& path) {
  close();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log::error(path + ": cannot create the trace file");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = f;
    time_ = engine_.time().sessionTime;
    frame_ = engine_.time().frameCount;
  }
  log::addSink(&sink_);
  sinkInstalled_ = true;
  return true;
}

void Trace::close() {
  // The sink goes first: once removeSink returns no thread is inside it (the log holds its lock while
  // it calls sinks), so the file can be closed safely.
  if (sinkInstalled_) {
    log::removeSink(&sink_);
    sinkInstalled_ = false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

bool Trace::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_ != nullptr;
}

void Trace::onStage(FrameStage stage) {
  if (stage != FrameStage::Input) return;
  std::lock_guard<std::mutex> lock(mutex_);
  time_ = engine_.time().sessionTime;
  frame_ = engine_.time().frameCount;
}

void Trace::writeLine(std::string_view kind, std::string_view fields) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_) return;
  writeLocked(kind, fields);
}

void Trace::writeLocked(std::string_view kind, std::string_view fields) {
  // Never logs from here: the log may be calling us with its own lock held.
  if (std::this_thread::get_id() == mainThread_) {
    time_ = engine_.time().sessionTime;
    frame_ = engine_.time().frameCount;
  }
  char num[48];
  line_.clear();
  std::snprintf(num, sizeof num, "%.4f", time_);
  std::size_t n = std::char_traits<char>::length(num);
  while (n > 1 && num[n - 1] == '0') --n;  // 1.2500 -> 1.25, 3.0000 -> 3
  if (n > 1 && num[n - 1] == '.') --n;
  line_ += "{\"t\":";
  line_.append(num, n);
  std::snprintf(num, sizeof num, ",\"frame\":%" PRId64 ",\"kind\":", frame_);
  line_ += num;
  appendJsonString(line_, kind);
  if (!fields.empty()) {
    line_.push_back(',');
    line_ += fields;
  }
  line_ += "}\n";
  std::fwrite(line_.data(), 1, line_.size(), file_);
  std::fflush(file_);
}

void Trace::write(std::string_view kind, std::string_view fields) {
  Engine* e = Engine::currentOrNull();
  if (!e) return;
  if (Trace* t = e->findSystem<Trace>()) t->writeLine(kind, fields);
}

void Trace::Sink::write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(trace_.mutex_);
  if (!trace_.file_) return;
  fields_.clear();
  fields_ += "\"level\":";
  fields_ += level == LogLevel::Error ? "\"error\"" : level == LogLevel::Warning ? "\"warning\"" : "\"info\"";
  fields_ += ",\"text\":";
  appendJsonString(fields_, text);
  trace_.writeLocked("log", fields_);
}

}  // namespace platform
