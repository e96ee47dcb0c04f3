#pragma once
// Reads scene, template and record files into checked descriptions. Every fault is collected as one
// line "FILE: OBJECT/PATH: FIELD: what is wrong (expected ...)"; parts that do not apply are left out
// (a malformed file has no object path). One reader serves one scene load: each record file it reads
// is loaded once and shared by every field that names it.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentFolder.h"
#include "platform/content/SceneDescription.h"
#include "platform/core/Reflect.h"

namespace platform {

class Engine;

class ContentReader {
 public:
  /// Deepest chain of templates inside templates.
  static constexpr int kMaxTemplateDepth = 16;
  /// Most objects a scene may hold once its templates are expanded (the game's scenes hold a few thousand).
  static constexpr std::size_t kMaxObjects = 100000;
  /// Errors kept per read; a file broken everywhere does not flood the log.
  static constexpr std::size_t kMaxErrors = 100;

  /// `layers`: the engine whose layer names resolve "layer": "BandLayer" (nullptr: names are only checked).
  ContentReader(const ContentFolder& folder, const TypeRegistry& registry, Engine* layers = nullptr);
  /// Layer names resolve in `layerTable` (Engine::layerNames' form), away from any engine: a read on a
  /// thread of its own, whose new names the engine takes when the scene is taken.
  ContentReader(const ContentFolder& folder, const TypeRegistry& registry,
                std::vector<std::string>* layerTable);
  ~ContentReader();
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;

  /// Reads and checks scenes/NAME.json; false when anything is wrong (see errors()).
  bool readScene(std::string_view name, SceneDescription& out);
  /// Reads and checks a record file as `type` (its "type" must name it); nullptr on failure. `context`
  /// prefixes errors about the reference itself (missing file, wrong type), e.g. "FILE: OBJ: FIELD".
  std::shared_ptr<Reflected> readRecord(std::string_view path, const TypeInfo& type,
                                        const std::string& context);

  const std::vector<std::string>& errors() const { return errors_; }

  /// Keeps the field values every record read is made from (the pack tool writes them into the compact
  /// form of the scene); call before reading.
  void keepRecordFields();
  /// The values a record read by this reader was made from; nullptr unless kept.
  const std::vector<FieldAssignment>* recordFields(const Reflected* record) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> errors_;
};

/// Loads one record file outside a scene (tools, start-up code). Errors are logged and, when asked,
/// returned; `out` is left empty on failure.
bool loadRecordFile(const ContentFolder& folder, std::string_view path, const TypeDesc& recordField,
                    void* field, std::vector<std::string>* errors = nullptr);

/// Typed form: `loadRecord(folder, "records/GameConfig.json", config)`.
template <class T>
bool loadRecord(const ContentFolder& folder, std::string_view path, RecordRef<T>& out,
                std::vector<std::string>* errors = nullptr) {
  return loadRecordFile(folder, path, typeDesc<RecordRef<T>>(), &out, errors);
}

}  // namespace platform
