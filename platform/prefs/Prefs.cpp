/*
 * Keeps one live preferences store, flushing it before a swap and at quit, and ticking it at frame
 * end.
 */
#include "platform/prefs/Prefs.h"

namespace platform {

Prefs::Prefs(Engine& engine) : engine_(engine), store_(std::make_unique<PrefsStore>()) {}

Prefs::~Prefs() = default;

PrefsStore& Prefs::get() {
  return Engine::current().system<Prefs>().store();
}

void Prefs::open(const std::string& path, PrefsOptions options) {
  if (store_) store_->flush();
  // Assignment alone would construct the new store while the old one still existed, perhaps on the
  // same file.
  store_.reset();
  store_ = std::make_unique<PrefsStore>(path, std::move(options));
}

void Prefs::useInMemory() {
  if (store_) store_->flush();
  store_ = std::make_unique<PrefsStore>();
}

void Prefs::onStage(FrameStage stage) {
  if (stage == FrameStage::EndOfFrame) store_->tick(engine_.time().sessionTime);
}

void Prefs::onApplicationQuit() {
  store_->flush();
}

}  // namespace platform
