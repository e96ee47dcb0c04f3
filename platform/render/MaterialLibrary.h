#pragma once
// The shared materials of the running game, by name. A shared material is the asset itself: editing it
// changes every renderer that uses it (level colours recolour a whole zone this way). Renderers that need
// their own look (every meal) take a copy through MeshRenderer::material().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace platform {

class MaterialLibrary : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit MaterialLibrary(Engine& engine);

  /// The library of an engine (created on first use).
  static MaterialLibrary& of(Engine& engine) { return engine.system<MaterialLibrary>(); }
  /// The library of the running engine.
  static MaterialLibrary& get() { return of(Engine::current()); }

  /// The shared material of that name. An unknown name logs one warning and gets a new shared material
  /// made from the default one, so later look-ups of the same name find it without another warning.
  Material& shared(std::string_view name);
  /// The shared material of that name, or nullptr (no warning, nothing created).
  Material* find(std::string_view name);
  /// Adds a shared material, or replaces the properties of the one with the same name in place
  /// (renderers holding it keep their reference).
  Material& add(const Material& material);
  /// Reads the text of a material file, named `file` in messages:
  /// {"materials":[{"name":..., "shader":..., "floats":{...}, "colors":{"_BaseColor":[r,g,b,a]},
  /// "mainTexture":..., "mainTextureOffset":[x,y]}]}. Every error names the file, the material and the
  /// field; a file with any error adds nothing and returns false.
  bool load(std::string_view text, const std::string& file);
  /// The same from a plain file (tools and tests; the game reads materials.json from its content).
  bool loadFromFile(const std::string& path);
  /// Largest material file read, in bytes.
  static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
  /// What unknown names start from: shader "Standard", white "_BaseColor".
  const Material& defaultMaterial() const { return default_; }
  std::size_t size() const { return materials_.size(); }

 private:
  std::vector<std::unique_ptr<Material>> materials_;  // unique_ptr: addresses stay put as the list grows
  Material default_;
};

}  // namespace platform
