#pragma once

/// Adds every cooking-game component and record type to platform::TypeRegistry::global(), so scene
/// files can name them. Call once at start-up; calling again is harmless.
void registerGameTypes();
