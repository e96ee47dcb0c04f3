#pragma once
// The GLSL ES 3.00 programs of the renderer: meshes (one program, the material's shader picks the
// branch: lit, unlit, meal, band, pan), particles (camera-facing soft sprites), world text (glyphs
// in the scene) and the UI (shapes, glyphs, fills). Sources live here so a lost context rebuilds them
// without touching the disk.
#include <string>

namespace platform::sdl {

/// Shader branches of the mesh program, chosen from Material::shader() by name.
enum class MeshShader : int { Lit = 0, Unlit = 1, Meal = 2, Band = 3, Pan = 4 };
/// "lit" (also "Standard" and unknown names), "unlit", "meal", "band", "pan" (case-insensitive).
MeshShader meshShaderOf(const std::string& name);

/// Compiles and links a program from vertex and fragment sources; 0 and the GL log in `error` on failure.
unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
extern const char* const kWorldTextVertexShader;
extern const char* const kWorldTextFragmentShader;

}  // namespace platform::sdl
