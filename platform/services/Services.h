#pragma once
// The platform services of the running engine: haptics, analytics, audio and the data folder.
//
// Which implementation answers: one set with setHaptics()/setAnalytics() if any; otherwise, once the app
// has set the data folder, the desktop ones (analytics.jsonl in the data folder, pulses in the trace);
// otherwise the in-memory recorders, whose lists tests read. Audio is the headless trace service unless
// the app set another (the backend's mixer).
//
// Vibration off (the settings) stops every haptic pulse: haptics() then answers with a sink that drops
// them, so nothing is felt and nothing reaches the trace.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/Audio.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Haptics.h"

namespace platform {

class Services : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit Services(Engine& engine);
  static Services& of(Engine& engine) { return engine.system<Services>(); }
  static Services& get() { return of(Engine::current()); }

  Haptics& haptics();
  Analytics& analytics();
  Audio& audio() { return audioOverride_ ? *audioOverride_ : traceAudio_; }
  DataFolder& dataFolder() { return dataFolder_; }

  /// Vibration master switch (on at start).
  void setVibrationEnabled(bool on) { vibrationOn_ = on; }
  bool vibrationEnabled() const { return vibrationOn_; }

  /// Replaces the haptics implementation (nullptr: back to the default choice).
  void setHaptics(std::unique_ptr<Haptics> h) { hapticsOverride_ = std::move(h); }
  /// Replaces the analytics implementation (nullptr: back to the default choice).
  void setAnalytics(std::unique_ptr<Analytics> a) { analyticsOverride_ = std::move(a); }
  /// Replaces the audio service (nullptr: back to the trace service). The new one loads its own sounds.
  void setAudio(std::unique_ptr<Audio> a) { audioOverride_ = std::move(a); }

  /// The in-memory recorders (used when no data folder is set and nothing was set).
  RecordingHaptics& recordedHaptics() { return recordingHaptics_; }
  RecordingAnalytics& recordedAnalytics() { return recordingAnalytics_; }

 private:
  DataFolder dataFolder_;
  std::unique_ptr<Haptics> hapticsOverride_;
  std::unique_ptr<Analytics> analyticsOverride_;
  DesktopHaptics desktopHaptics_;
  std::unique_ptr<DesktopAnalytics> desktopAnalytics_;
  uint32_t desktopAnalyticsGeneration_ = 0;  ///< data folder generation the desktop file belongs to
  RecordingHaptics recordingHaptics_;
  RecordingAnalytics recordingAnalytics_;
  std::unique_ptr<Audio> audioOverride_;
  TraceAudio traceAudio_;
  class MutedHaptics : public Haptics {
   public:
    void play(HapticType, std::string_view) override {}
  } mutedHaptics_;
  bool vibrationOn_ = true;
};

}  // namespace platform
