#pragma once
// What the backend draws, and the screen it draws to: the enabled cameras, mesh renderers, particle
// effects and animators of the running engine (each registers itself while active and enabled), the
// screen size in pixels, and the stepping of the animated parts (animators in the Update stage after
// the components' update, particles in the Late stage).
//
// Screen size: the app sets it from the window (headless runs keep the 1080x1920 default of the input
// scripts); cameras read it for their pixel conversions unless a camera has its own viewport size.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Camera;
class MeshRenderer;
class ParticleEffect;
class Animator;
class ModelPicture;

class RenderWorld : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit RenderWorld(Engine& engine);
  static RenderWorld& of(Engine& engine) { return engine.system<RenderWorld>(); }
  static RenderWorld& get() { return of(Engine::current()); }

  /// Size of the screen in pixels (at least 1x1).
  void setScreenSize(int widthPixels, int heightPixels);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  /// Enabled components, in the order they became enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& renderers() const {
    if (rendererHoles_ > 0) compactRenderers();
    return renderers_;
  }
  const std::vector<ParticleEffect*>& particleEffects() const { return particles_; }
  const std::vector<Animator*>& animators() const { return animators_; }
  const std::vector<ModelPicture*>& modelPictures() const { return modelPictures_; }

  void onStage(FrameStage stage) override;

  // ---- registration (the components call these from onEnable / onDisable) ----
  void add(Camera* c) { cameras_.push_back(c); }
  void remove(Camera* c) { erase(cameras_, c); }
  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(ParticleEffect* p) { particles_.push_back(p); }
  void remove(ParticleEffect* p) { erase(particles_, p); }
  void add(Animator* a) { animators_.push_back(a); }
  void remove(Animator* a) { erase(animators_, a); }
  void add(ModelPicture* p) { modelPictures_.push_back(p); }
  void remove(ModelPicture* p) { erase(modelPictures_, p); }

 private:
  template <class T>
  static void erase(std::vector<T*>& v, T* item) {
    // Keeps the order (main camera ties and draw order go by it).
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] == item) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  Engine& engine_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  std::vector<Camera*> cameras_;
  // A scene holds thousands of renderers and unloads them all at once: a removal leaves a hole (the
  // renderer knows its place), and the list closes up, keeping its order, when it is next read.
  void compactRenderers() const;
  mutable std::vector<MeshRenderer*> renderers_;
  mutable std::size_t rendererHoles_ = 0;
  std::vector<ParticleEffect*> particles_;
  std::vector<Animator*> animators_;
  std::vector<ModelPicture*> modelPictures_;
};

}  // namespace platform
