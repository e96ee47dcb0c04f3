#pragma once
// A material: a shader name, float and colour properties by shader property name ("_BaseColor",
// "Vector1_value1", "Vector1_value2", "Vector1_alpha"), a main texture and its offset. Plain value type:
// the library holds the shared ones, a renderer holds its own copy once it asks for one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Material {
 public:
  /// Name of the colour property that `color()` / `setColor(Color)` address.
  static constexpr std::string_view kBaseColor = "_BaseColor";

  Material() = default;
  explicit Material(std::string name, std::string shader = "Standard");

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& shader() const { return shader_; }
  void setShader(std::string s) { shader_ = std::move(s); }

  /// Sets a float property; a property the material does not have yet is added (allocates once).
  void setFloat(std::string_view property, float value);
  /// A float property, or `fallback` when the material has none of that name.
  float getFloat(std::string_view property, float fallback = 0.f) const;
  /// Sets a colour property; added when absent.
  void setColor(std::string_view property, const Color& value);
  /// A colour property, or `fallback` when absent.
  Color getColor(std::string_view property, const Color& fallback = Color::white()) const;
  /// The main colour ("_BaseColor").
  Color color() const { return getColor(kBaseColor); }
  void setColor(const Color& c) { setColor(kBaseColor, c); }
  /// Whether the material has a float or colour property of that name.
  bool hasProperty(std::string_view property) const;
  bool hasFloat(std::string_view property) const { return findFloat(property) != nullptr; }
  bool hasColor(std::string_view property) const { return findColor(property) != nullptr; }

  /// Offset of the main texture in texture units (scrolling belts).
  Vec2 mainTextureOffset{0, 0};
  /// Tiling of the main texture.
  Vec2 mainTextureScale{1, 1};
  /// Name of the main texture picture; empty = untextured.
  std::string mainTexture;

  struct FloatProperty {
    std::string name;
    float value = 0.f;
  };
  struct ColorProperty {
    std::string name;
    Color value;
  };
  /// Every float property in the order they were first set (the backend uploads them).
  const std::vector<FloatProperty>& floats() const { return floats_; }
  const std::vector<ColorProperty>& colors() const { return colors_; }

 private:
  const FloatProperty* findFloat(std::string_view property) const;
  const ColorProperty* findColor(std::string_view property) const;

  std::string name_ = "Default";
  std::string shader_ = "Standard";
  std::vector<FloatProperty> floats_;
  std::vector<ColorProperty> colors_;
};

}  // namespace platform
