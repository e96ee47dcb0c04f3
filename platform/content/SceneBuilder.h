#pragma once
// Creates the engine objects of a checked scene description. Nothing here can fail: every value was
// converted and every reference resolved while the description was read.
#include <memory>
#include <vector>

#include "platform/content/SceneDescription.h"

namespace platform {

class Engine;
class SceneObject;
class Component;

/// Creates every object and component of `scene` inside one load batch: all fields are set before
/// any awake / onEnable runs, and those then run in file order. Returns the created roots.
std::vector<SceneObject*> buildScene(Engine& engine, const SceneDescription& scene);

/// Same, for a description kept for the run, whose pending parts (planPendingParts) are made as their
/// top objects alone, the rest kept as a description and built when first needed (SceneObject's
/// PendingSubtree): on their first activation, or the first look at their components or children.
std::vector<SceneObject*> buildScene(Engine& engine, std::shared_ptr<const SceneDescription> scene);

/// Marks the parts of a scene worth building only when first needed: the outermost inactive subtrees
/// of at least `minObjects` objects that nothing outside them points into (a reference to the top
/// object itself is fine, but not to its components nor to anything below it). A level scene's layouts
/// the level does not play cost then next to nothing.
void planPendingParts(SceneDescription& scene, std::size_t minObjects = 8);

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
