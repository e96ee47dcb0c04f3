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

/// A program on its way: its shaders handed to the driver to compile and link, nothing asked of it yet.
/// Asking for a status waits for that work, so a renderer starts every program first and checks them all
/// after (a driver may compile them in parallel or in the background meanwhile).
struct ProgramBuild {
  const char* name = "";  ///< for messages: "mesh", "UI", ...
  unsigned program = 0, vertex = 0, fragment = 0;
};
/// Compiles both shaders and links them into a program without querying anything.
ProgramBuild startProgram(const char* name, const char* vertexSource, const char* fragmentSource);
/// Checks what startProgram began: the program, or 0 with the driver's log and which program and shader
/// it is in `error` ("the mesh program's fragment shader: 0:12(3): error: ..."). Frees the shaders.
unsigned finishProgram(ProgramBuild& build, std::string& error);
/// Both at once: the program, or 0 and the reason in `error`.
unsigned buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error);

extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
extern const char* const kWorldTextVertexShader;
extern const char* const kWorldTextFragmentShader;

}  // namespace platform::sdl
