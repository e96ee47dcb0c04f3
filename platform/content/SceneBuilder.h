#pragma once
// Creates the engine objects of a checked scene description. Nothing here can fail: every value was
// converted and every reference resolved while the description was read.
#include <vector>

#include "platform/content/SceneDescription.h"

namespace platform {

class Engine;
class SceneObject;
class Component;

/// Creates every object and component of `scene` inside one load batch: all fields are set before
/// any awake / onEnable runs, and those then run in file order. Returns the created roots.
std::vector<SceneObject*> buildScene(Engine& engine, const SceneDescription& scene);

/// Creates every object and component of `scene` and sets every field inside the load batch that the
/// caller holds open, so no awake / onEnable runs until the caller closes it (a tool can inspect a
/// scene without running any of it, then drop the engine). Returns every object in description order.
std::vector<SceneObject*> createSceneObjects(Engine& engine, const SceneDescription& scene);

/// Writes a converted value into a field. `objects` / `components` map description indices to the
/// created objects (nullptr for records, which hold no scene references).
void applyFieldValue(const TypeDesc& type, void* field, const FieldValue& value,
                     const std::vector<SceneObject*>* objects,
                     const std::vector<std::vector<Component*>>* components);

}  // namespace platform
