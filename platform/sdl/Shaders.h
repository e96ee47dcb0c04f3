#pragma once
// The GLSL ES 3.00 programs of the renderer: meshes (a program per kind of material: lit, lit with a
// pattern, pan, meal, band, unlit), particles (camera-facing soft sprites), world text (glyphs
// in the scene) and the UI (shapes, glyphs, fills). Sources live here so a lost context rebuilds them
// without touching the disk.
#include <string>
#include <vector>

namespace platform::sdl {

/// The material shaders of content, chosen from Material::shader() by name.
enum class MeshShader : int { Lit = 0, Unlit = 1, Meal = 2, Band = 3, Pan = 4 };
/// "lit" (also "Standard" and unknown names), "unlit", "meal", "band", "pan" (case-insensitive).
MeshShader meshShaderOf(const std::string& name);

/// The mesh programs, one per kind of material, each compiled with only what it shades: a lit surface
/// with no pattern, a lit one with a checker or stripes, the pan, the meal, the band, unlit surfaces
/// (with or without a pattern). Opaque meshes are drawn program by program in this order.
enum class MeshProgram : int { Lit, LitPattern, Pan, Meal, Band, Unlit, Count };
inline constexpr int kMeshProgramCount = static_cast<int>(MeshProgram::Count);
/// The program a material's shader and pattern (0 none, 1 checker, 2 stripes) are drawn with. The meal,
/// band and pan shaders draw no pattern.
MeshProgram meshProgramOf(MeshShader shader, int pattern);
/// "mesh_lit", "mesh_lit_pattern", "mesh_pan", "mesh_meal", "mesh_band", "mesh_unlit".
const char* meshProgramName(MeshProgram kind);

/// A program's name and its GLSL ES 3.00 sources.
struct ProgramSource {
  const char* name = "";
  std::string vertex, fragment;
};
/// With `mediump` false every mediump value is highp (for a driver that computes mediump slower than
/// highp: a software rasteriser emulates 16-bit floats).
ProgramSource meshProgramSource(MeshProgram kind, bool mediump = true);
/// Every program of the renderer: the mesh programs, then "particle", "ui", "world_text", "snapshot"
/// (tools/shader-cost compiles each).
std::vector<ProgramSource> allProgramSources();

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

extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
extern const char* const kWorldTextVertexShader;
extern const char* const kWorldTextFragmentShader;
/// The world drawn once into a texture, shown under a panel that hides it (a triangle over the screen).
extern const char* const kSnapshotVertexShader;
extern const char* const kSnapshotFragmentShader;

}  // namespace platform::sdl
