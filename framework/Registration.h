#pragma once

namespace Reusable {

/// Adds every framework component and record type to platform::TypeRegistry::global(), so scene
/// and record files can name them. Call once at start-up; calling again is harmless.
void registerFrameworkTypes();

}  // namespace Reusable
