#pragma once
// Files through SDL's RWops: the backend's opener for the engine's Assets (on Android SDL_RWFromFile
// reads a relative name from the APK's assets), an asset as an SDL_RWops for SDL2_ttf and SDL2_mixer's
// RW entry points, and the folder the program runs from.
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/AssetSource.h"
#include "platform/core/Engine.h"

struct SDL_RWops;

namespace platform::sdl {

/// Opens a file with SDL_RWFromFile for reading (a FileOpener).
std::unique_ptr<AssetStream> openRwFile(const std::string& path, std::string& error);

/// Makes the engine's Assets open every file through SDL's RWops.
void useRwFiles(Engine& engine);

/// An asset as an SDL_RWops that owns its stream (SDL_RWclose, or a `freesrc` of 1, frees it); nullptr
/// with the reason when the asset cannot be opened.
SDL_RWops* openAssetRw(const AssetSource& source, std::string_view name, std::string& error);

/// The folder holding the program, with a trailing '/' ("" when SDL cannot tell, as on Android).
std::string programFolder();

}  // namespace platform::sdl
