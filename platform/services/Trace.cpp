#include "platform/services/Trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "platform/services/Json.h"
#include "platform/services/OutputFile.h"

namespace platform {

Trace::Trace(Engine& engine) : engine_(engine), mainThread_(std::this_thread::get_id()), sink_(*this) {
  line_.reserve(512);
}

Trace::~Trace() {
  close();
}

bool Trace::open(const std::string& path) {
  close();
  std::string why;
  std::FILE* f = createOutputFile(path, why);
  if (!f) {
    log::error(path + ": cannot create the trace file (" + why + ")");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = f;
    path_ = path;
    failedErrno_ = 0;
    failureReported_ = false;
    time_ = engine_.time().sessionTime;
    frame_ = engine_.time().frameCount;
  }
  log::addSink(&sink_);
  sinkInstalled_ = true;
  return true;
}

bool Trace::close() {
  // The sink goes first: once removeSink returns no thread is inside it (the log holds its lock while
  // it calls sinks), so the file can be closed safely.
  if (sinkInstalled_) {
    log::removeSink(&sink_);
    sinkInstalled_ = false;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!file_) return true;
  if (std::fclose(file_) != 0 && failedErrno_ == 0) failedErrno_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  const bool ok = failedErrno_ == 0;
  const bool tell = !ok && !failureReported_;
  failureReported_ = true;
  const std::string message = tell ? failureMessage() : std::string();
  lock.unlock();
  if (tell) log::error(message);
  return ok;
}

std::string Trace::failureMessage() const {
  return path_ + ": the trace file could not be written completely (" + std::strerror(failedErrno_) + ")";
}

bool Trace::checkWrites() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (file_ && failedErrno_ == 0 && std::fflush(file_) != 0) failedErrno_ = errno != 0 ? errno : EIO;
  if (failedErrno_ == 0) return true;
  if (failureReported_) return false;
  failureReported_ = true;
  const std::string message = failureMessage();
  lock.unlock();
  log::error(message);  // outside the lock: the line comes back through the sink
  return false;
}

bool Trace::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_ != nullptr;
}

void Trace::onStage(FrameStage stage) {
  if (stage != FrameStage::Input) return;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    time_ = engine_.time().sessionTime;
    frame_ = engine_.time().frameCount;
    failed = failedErrno_ != 0 && !failureReported_;
  }
  if (failed) checkWrites();  // a write of the last frame failed: said once, from the game's thread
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
  // A failed write (a full disk) is kept and said once by the game's thread: never logged from here.
  if (failedErrno_ != 0) return;  // the file is incomplete already; nothing after a gap is written
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0)
    failedErrno_ = errno != 0 ? errno : EIO;
}

void Trace::write(std::string_view kind, std::string_view fields) {
  Engine* e = Engine::currentOrNull();
  if (!e) return;
  if (Trace* t = e->findSystem<Trace>()) t->writeLine(kind, fields);
}

void Trace::Sink::write(LogLevel level, std::string_view text) {
  // Taken before fields_ is touched, as logging threads share that buffer. The call below is
  // writeLocked because writeLine would lock the same non-recursive mutex again.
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
