#pragma once
// The engine's assets: the content source the game was started on and the opener its files go
// through. Everything that reads an asset (scenes and records, the font, sounds) asks this system, so
// a folder, an archive and an APK's assets are one code path.
//
// Typical use:   Assets::of(engine).setOpener(&sdl::openRwFile);   // the backend, at start-up
//                Assets::of(engine).openContent("content.pack", error);
//                Assets::of(engine).content()->read("fonts/DejaVuSans-Bold.ttf", bytes, kMax, error);
#include <memory>
#include <string>

#include "platform/assets/AssetSource.h"
#include "platform/core/Engine.h"

namespace platform {

class Assets : public EngineSystem {
 public:
  explicit Assets(Engine&) {}
  static Assets& of(Engine& engine) { return engine.system<Assets>(); }
  static Assets& get() { return of(Engine::current()); }
  SystemOrder order() const override;

  /// How files are opened from now on (plain stdio until a backend sets SDL's RWops).
  void setOpener(FileOpener opener) { opener_ = opener; }
  FileOpener opener() const { return opener_; }

  /// Opens a folder or an archive as the content (see openAssetSource); on failure the previous
  /// content stays and `error` is one line naming the path and the fault.
  bool openContent(const std::string& path, std::string& error);
  /// Uses a source opened elsewhere.
  void setContent(std::shared_ptr<const AssetSource> source) { content_ = std::move(source); }
  /// The content, or nullptr before any was opened.
  const std::shared_ptr<const AssetSource>& content() const { return content_; }

 private:
  FileOpener opener_ = &openPlainFile;
  std::shared_ptr<const AssetSource> content_;
};

}  // namespace platform
