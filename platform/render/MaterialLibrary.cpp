#include "platform/render/MaterialLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetSource.h"
#include "platform/core/Log.h"

namespace platform {

MaterialLibrary::MaterialLibrary(Engine& engine) : default_("Default", "Standard") {
  (void)engine;
  default_.setColor(Material::kBaseColor, Color::white());
  materials_.reserve(64);
}

// Each material has its own heap allocation, so the returned pointer stays valid when the list
// grows.
Material* MaterialLibrary::find(std::string_view name) {
  for (auto& m : materials_)
    if (m->name() == name) return m.get();
  return nullptr;
}

Material& MaterialLibrary::shared(std::string_view name) {
  if (Material* m = find(name)) return *m;
  log::warning("material '" + std::string(name) + "' is not in the material library; using the default material");
  // The copy is stored under the requested name, so the warning comes once per name and later
  // changes to this material leave the default untouched.
  auto m = std::make_unique<Material>(default_);
  m->setName(std::string(name));
  materials_.push_back(std::move(m));
  return *materials_.back();
}

Material& MaterialLibrary::add(const Material& material) {
  // Assigns into the existing object instead of replacing it, so references handed out earlier see
  // the new values.
  if (Material* m = find(material.name())) {
    *m = material;
    return *m;
  }
  materials_.push_back(std::make_unique<Material>(material));
  return *materials_.back();
}

namespace {
using nlohmann::json;

// `out` needs room for maxCount floats. Entries past the end of a shorter list keep the caller's
// values, which is how [1,0,0] gets alpha 1 from the preset in load(). A failure can leave `out`
// partly written, so use it only on true.
bool readNumbers(const json& v, std::size_t minCount, std::size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace

bool MaterialLibrary::loadFromFile(const std::string& path) {
  std::string text, why;
  if (!readPlainFile(path, text, kMaxFileBytes, why)) {
    log::error(path + ": cannot open the material file (" + why + ")");
    return false;
  }
  return load(text, path);
}

bool MaterialLibrary::load(std::string_view text, const std::string& path) {
  // With exceptions off, bad text comes back as a discarded value, which must be tested before any
  // other use.
  json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    log::error(path + ": not valid JSON");
    return false;
  }
  // contains() has to come first: on a non-const object, [] would insert a null for a missing key.
  if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_array()) {
    log::error(path + ": field 'materials' must be a list of materials");
    return false;
  }
  std::vector<Material> parsed;
  bool ok = true;
  std::size_t index = 0;
  for (const json& entry : doc["materials"]) {
    // The index counts from 0 and also advances for rejected entries, so it matches the position
    // in the file.
    const std::string where = path + ": material " + std::to_string(index++);
    // Records the failure without leaving the loop, so one load can report several faults.
    auto fail = [&](const std::string& label, const std::string& field, const std::string& what) {
      log::error(label + ", field '" + field + "': " + what);
      ok = false;
    };
    if (!entry.is_object()) {
      log::error(where + ": must be an object");
      ok = false;
      continue;
    }
    if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty()) {
      fail(where, "name", "a non-empty string is required");
      continue;
    }
    // The name is read ahead of the other fields so that their error messages can carry it.
    Material m(entry["name"].get<std::string>());
    const std::string label = where + " '" + m.name() + "'";
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      if (key == "name") continue;
      if (key == "shader") {
        if (v.is_string()) m.setShader(v.get<std::string>());
        else fail(label, key, "must be a string");
      } else if (key == "floats") {
        if (!v.is_object()) {
          fail(label, key, "must be an object of numbers");
          continue;
        }
        for (auto f = v.begin(); f != v.end(); ++f) {
          if (f.value().is_number()) m.setFloat(f.key(), f.value().get<float>());
          else fail(label, "floats." + f.key(), "must be a number");
        }
      } else if (key == "colors") {
        if (!v.is_object()) {
          fail(label, key, "must be an object of [r,g,b] or [r,g,b,a] lists");
          continue;
        }
        for (auto c = v.begin(); c != v.end(); ++c) {
          float rgba[4] = {0, 0, 0, 1};
          if (readNumbers(c.value(), 3, 4, rgba)) m.setColor(c.key(), Color(rgba[0], rgba[1], rgba[2], rgba[3]));
          else fail(label, "colors." + c.key(), "must be [r,g,b] or [r,g,b,a] with numbers 0..1");
        }
      } else if (key == "mainTexture") {
        if (v.is_string()) m.mainTexture = v.get<std::string>();
        else fail(label, key, "must be a string");
      } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
        float xy[2] = {0, 0};
        if (readNumbers(v, 2, 2, xy)) (key == "mainTextureOffset" ? m.mainTextureOffset : m.mainTextureScale) = Vec2(xy[0], xy[1]);
        else fail(label, key, "must be [x,y]");
      } else {
        fail(label, key, "unknown field");
      }
    }
    // Compares only within this file; a name already in the library is no error and is replaced by
    // add().
    for (const Material& earlier : parsed)
      if (earlier.name() == m.name()) fail(label, "name", "a material of this name comes earlier in the file");
    parsed.push_back(std::move(m));
  }
  // All or nothing: a single bad field leaves the library as it was, though the good entries
  // parsed.
  if (!ok) return false;
  for (const Material& m : parsed) add(m);
  return true;
}

}  // namespace platform
