#include "platform/sdl/Shaders.h"

#include <GLES3/gl3.h>

#include <cctype>
#include <vector>

#include "platform/sdl/GlCalls.h"

// What the UI's translucent rects folded into the scene do to a colour of it (GlesRenderer::SceneDim):
// the band over the window rows from [2].x up (a bar along the top), then the screen's dim over every
// pixel, each the colour * a + rgb (counting: [0] is 0 and 1/255, the band none).
#define SCENE_DIM                                                         \
  "uniform highp vec4 uDim[3];\n"                                         \
  "vec3 dimmed(vec3 c) {\n"                                               \
  "  if (gl_FragCoord.y >= uDim[2].x) c = c * uDim[1].a + uDim[1].rgb;\n" \
  "  return c * uDim[0].a + uDim[0].rgb;\n"                               \
  "}\n"

namespace platform::sdl {

MeshShader meshShaderOf(const std::string& name) {
  // Compares without making a lower-case copy. Only the name is lowered, so the words passed as s
  // must be lower case themselves or they can never match.
  auto is = [&](const char* s) {
    std::size_t i = 0;
    // The cast keeps bytes above 127 from reaching std::tolower as negative values, for which its
    // behaviour is undefined.
    for (; s[i]; ++i)
      if (i >= name.size() || std::tolower(static_cast<unsigned char>(name[i])) != s[i]) return false;
    // The whole name has to be used up: "panel" agrees with "pan" for three letters, but i is 3
    // and the size 5, so it falls through to Lit.
    return i == name.size();
  };
  if (is("unlit")) return MeshShader::Unlit;
  if (is("meal")) return MeshShader::Meal;
  if (is("band")) return MeshShader::Band;
  if (is("pan")) return MeshShader::Pan;
  return MeshShader::Lit;
}

namespace {
// Reads the driver's log of a shader, or of a program when `program` is true; the two have
// separate queries in GL, and a name of one kind is an error in the other.
std::string infoLog(unsigned object, bool program) {
  GLint len = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the closing zero and is 0 when there is no log. At least one zeroed byte is
  // kept, so data() is a valid empty string in that case.
  std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, len, nullptr, log.data());
  else
    glGetShaderInfoLog(object, len, nullptr, log.data());
  return log.data();
}

// Leaves the compile status unread, since reading it would make the caller wait. If the driver
// gives no shader, s is 0 and finishProgram() reports it as one that did not compile.
GLuint startShader(GLenum kind, const char* src) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}
}  // namespace

ProgramBuild startProgram(const char* name, const char* vs, const char* fs) {
  ProgramBuild b;
  // Only the pointer is kept, so the name must live until finishProgram() has used it; a string
  // literal does.
  b.name = name;
  b.vertex = startShader(GL_VERTEX_SHADER, vs);
  b.fragment = startShader(GL_FRAGMENT_SHADER, fs);
  b.program = glCreateProgram();
  glAttachShader(b.program, b.vertex);
  glAttachShader(b.program, b.fragment);
  // Linking is asked for without knowing whether the shaders compiled. If one did not, the link
  // fails too, and finishProgram() tells the two cases apart.
  glLinkProgram(b.program);
  return b;
}

// The caller owns the program returned and must delete it. `error` is written only on failure, so
// the return value, not the text, tells success.
unsigned finishProgram(ProgramBuild& b, std::string& error) {
  const std::string what = std::string("the ") + b.name + " program";
  bool ok = b.program != 0;
  if (!ok) error = what + ": the driver made no program";
  // A shader that did not compile says why better than the link that failed with it.
  for (const GLuint s : {b.vertex, b.fragment}) {
    // Starts at 0 so that a failed query, as for shader 0, counts as not compiled.
    GLint compiled = 0;
    if (ok) glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
    // Clearing ok keeps the first failure: when both shaders are broken, the vertex shader's log
    // is reported and neither the fragment shader nor the link is asked about.
    if (ok && !compiled) {
      error = what + "'s " + (s == b.vertex ? "vertex" : "fragment") + " shader: " + infoLog(s, false);
      ok = false;
    }
  }
  if (ok) {
    GLint linked = 0;
    glGetProgramiv(b.program, GL_LINK_STATUS, &linked);
    if (!linked) {
      error = what + " does not link: " + infoLog(b.program, true);
      ok = false;
    }
  }
  // A linked program keeps what it needs of its shaders.
  for (GLuint* s : {&b.vertex, &b.fragment}) {
    // This has to follow the log reads above. GL only marks an attached shader for deletion, and
    // it goes when the program does.
    if (*s) glDeleteShader(*s);
    *s = 0;
  }
  const unsigned program = ok ? b.program : 0;
  if (!ok && b.program) glDeleteProgram(b.program);
  // The build gives up its handle, so finishing it a second time cannot delete the program now
  // held by the caller; it returns 0 with an error instead.
  b.program = 0;
  return program;
}

unsigned buildProgram(const char* name, const char* vs, const char* fs, std::string& error) {
  // Both halves run back to back, so this call waits for the driver before it returns.
  ProgramBuild b = startProgram(name, vs, fs);
  return finishProgram(b, error);
}

// The mesh programs share one source; each kind of material compiles the parts it needs (a define per
// part), so a plain lit surface pays for no pattern, meal or pan branch. Per instance (attributes 3..14):
// iModel the world matrix; iBase the colour and opacity; iA/iB/iC the meal's raw/cooked/burnt colours,
// the band's stripe colour, the pan's fire colour; iC also the pattern colour; iP the meal's (value1,
// value2, alpha, marks), the band's stripe width, the pan's heat; iTex the pattern's scale and offset;
// iEmission rgb added light and a the highlight's strength; iMisc (pattern, lowest and highest local Y).
//
// What is linear over a triangle or constant over an object is worked out per vertex: the normal, the
// sky/ground ambient (linear in the normal), the meal's doneness colour, the pan's height. The fragment
// keeps what interpolating would change: the diffuse term, the highlight (power 40), the rim (on a
// large floor a vertex's grazing view is far from its middle's) and the patterns' edges. Colours and lighting
// are mediump; texture coordinates and the values patterns take fract of stay highp.
namespace {

const char* const kMeshVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iBase;
layout(location = 8) in vec4 iA;
layout(location = 9) in vec4 iB;
layout(location = 10) in vec4 iC;
layout(location = 11) in vec4 iP;
layout(location = 12) in vec4 iTex;
layout(location = 13) in vec4 iEmission;
layout(location = 14) in vec4 iMisc;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
flat out mediump vec4 vBase;
flat out mediump vec4 vEmission;
#ifdef LIGHTING
out mediump vec3 vNormal;
out highp vec3 vView;
out mediump vec3 vAmbient;
#endif
#ifdef PATTERN
out highp vec2 vUv;
flat out mediump vec4 vPattern;
#endif
#ifdef MEAL
out highp float vMarkT;
flat out mediump float vMarks;
#endif
#ifdef BAND
out highp float vStripeT;
flat out mediump vec4 vStripe;
#endif
#ifdef PAN
out mediump float vHeight;
flat out mediump vec4 vFire;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vBase = iBase;
  vEmission = iEmission;
#ifdef LIGHTING
  mat3 m = mat3(model);
  // The normal matrix (the inverse transpose) up to its scale: the cofactors, turned round when mirrored.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cof * aNormal * (dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0));
  vNormal = n;
  vView = uCamPos - world.xyz;
  vAmbient = mix(vec3(0.36, 0.33, 0.31), vec3(0.58, 0.61, 0.68), n.y * 0.5 + 0.5);
#endif
#ifdef PATTERN
  vUv = aUv * iTex.xy + iTex.zw;
  vPattern = vec4(iC.rgb, iMisc.x);
#endif
#ifdef MEAL
  vec3 c = mix(iA.rgb, iB.rgb, clamp(iP.x, 0.0, 1.0));
  c = mix(c, iC.rgb, clamp(iP.y, 0.0, 1.0));
  vBase = vec4(c * iBase.rgb, iBase.a * clamp(iP.z, 0.0, 1.0));
  vMarks = 0.45 * iP.w * clamp(iP.x + iP.y, 0.0, 1.0);
  vMarkT = (aPos.x + aPos.z) * 6.0;
#endif
#ifdef BAND
  vStripeT = aUv.y * iTex.y + iTex.w;
  vStripe = vec4(iA.rgb, iP.x);
#endif
#ifdef PAN
  vHeight = clamp((aPos.y - iMisc.y) / max(iMisc.z - iMisc.y, 1e-4), 0.0, 1.0);
  vFire = vec4(iA.rgb, clamp(iP.x, 0.0, 1.0));
#endif
}
)";

const char* const kMeshFragmentBody = R"(
flat in vec4 vBase;
flat in vec4 vEmission;
#ifdef LIGHTING
in vec3 vNormal;
in highp vec3 vView;
in vec3 vAmbient;
#endif
#ifdef PATTERN
in highp vec2 vUv;
flat in vec4 vPattern;
#endif
#ifdef MEAL
in highp float vMarkT;
flat in float vMarks;
#endif
#ifdef BAND
in highp float vStripeT;
flat in vec4 vStripe;
#endif
#ifdef PAN
in float vHeight;
flat in vec4 vFire;
#endif
uniform vec4 uTint;   // a model picture's tint: rgb multiplies the colour, a the opacity (1s in the world)
uniform float uGray;  // 1: a model picture's grey variant
out vec4 fragColor;
)" SCENE_DIM R"(
#if defined(PATTERN) || defined(MEAL) || defined(BAND)
// 1 inside the first `width` of every unit of t, anti-aliased over a pixel.
float stripe(highp float t, float width) {
  highp float f = fract(t);
  float aa = max(fwidth(t), 1e-4);
  float rise = clamp(f / aa + 0.5, 0.0, 1.0) * clamp((width - f) / aa + 0.5, 0.0, 1.0);
  float wrap = clamp((f - 1.0) / aa + 0.5, 0.0, 1.0);
  return max(rise, wrap);
}
#endif

void main() {
  vec3 albedo = vBase.rgb;
#ifdef PATTERN
  // vPattern.a: 1 checker (squares of one unit of uv), 2 stripes across v (an unlit surface: 0, none).
  if (vPattern.a > 1.5) {
    albedo = mix(albedo, vPattern.rgb, stripe(vUv.y, 0.5));
  } else if (vPattern.a > 0.5) {
    highp vec2 cell = floor(vUv);
    albedo = mix(albedo, vPattern.rgb, mod(cell.x + cell.y, 2.0));
  }
#endif
#ifdef MEAL
  albedo *= 1.0 - vMarks * stripe(vMarkT, 0.22);
#endif
#ifdef BAND
  albedo = mix(albedo, vStripe.rgb, stripe(vStripeT, vStripe.a));
#endif
#ifdef LIGHTING
  // Ambient from sky and ground, diffuse, a highlight (Blinn-Phong, power 40 by squaring: x^32 x^8), a rim.
  vec3 n = normalize(vNormal);
  vec3 v = normalize(vView);
  float diff = max(dot(n, kLight), 0.0);
  float h = max(dot(n, normalize(kLight + v)), 0.0);
  float h2 = h * h;
  float h4 = h2 * h2;
  float h8 = h4 * h4;
  float h16 = h8 * h8;
  float r = 1.0 - max(dot(n, v), 0.0);
  vec3 col = albedo * (vAmbient + diff * vec3(0.58, 0.56, 0.52)) + (h16 * h16 * h8 * vEmission.a + r * r * r * 0.12);
#else
  vec3 col = albedo;
#endif
#ifdef PAN
  float glow = vFire.a * (1.0 - smoothstep(0.0, 0.3 + 0.7 * vFire.a, vHeight));
  col = mix(col, vFire.rgb, glow * 0.8) + vFire.rgb * (glow * 0.3);
#endif
  col += vEmission.rgb;
  col = mix(col, vec3(0.52 + 0.4 * dot(col, vec3(0.3, 0.59, 0.11))), uGray);
  col = clamp(col * uTint.rgb, 0.0, 1.0);
  fragColor = vec4(dimmed(col), vBase.a * uTint.a);
}
)";

// The sun: from above, a little to the right and behind the camera of a runner looking down the track
// (normalize(0.35, 0.85, -0.45)).
const char* const kLightLine = "const vec3 kLight = vec3(0.3426949, 0.8322591, -0.4406077);\n";

std::string withDefines(const char* precision, const char* defines, const char* body) {
  std::string s = "#version 300 es\n";
  s += precision;
  s += defines;
  s += kLightLine;
  s += body;
  return s;
}

}  // namespace

const char* meshProgramName(MeshProgram kind) {
  switch (kind) {
    case MeshProgram::Lit:
      return "mesh_lit";
    case MeshProgram::LitPattern:
      return "mesh_lit_pattern";
    case MeshProgram::Pan:
      return "mesh_pan";
    case MeshProgram::Meal:
      return "mesh_meal";
    case MeshProgram::Band:
      return "mesh_band";
    case MeshProgram::Unlit:
      return "mesh_unlit";
    case MeshProgram::Count:
      break;
  }
  return "mesh";
}

MeshProgram meshProgramOf(MeshShader shader, int pattern) {
  switch (shader) {
    case MeshShader::Unlit:
      return MeshProgram::Unlit;
    case MeshShader::Meal:
      return MeshProgram::Meal;
    case MeshShader::Band:
      return MeshProgram::Band;
    case MeshShader::Pan:
      return MeshProgram::Pan;
    case MeshShader::Lit:
      break;
  }
  return pattern != 0 ? MeshProgram::LitPattern : MeshProgram::Lit;
}

ProgramSource meshProgramSource(MeshProgram kind, bool mediump) {
  const char* defines = "";
  switch (kind) {
    case MeshProgram::Lit:
      defines = "#define LIGHTING\n";
      break;
    case MeshProgram::LitPattern:
      defines = "#define LIGHTING\n#define PATTERN\n";
      break;
    case MeshProgram::Pan:
      defines = "#define LIGHTING\n#define PAN\n";
      break;
    case MeshProgram::Meal:
      defines = "#define LIGHTING\n#define MEAL\n";
      break;
    case MeshProgram::Band:
      defines = "#define LIGHTING\n#define BAND\n";
      break;
    case MeshProgram::Unlit:
      defines = "#define PATTERN\n";
      break;
    case MeshProgram::Count:
      break;
  }
  ProgramSource p{meshProgramName(kind), withDefines("precision highp float;\n", defines, kMeshVertexBody),
                  withDefines("precision mediump float;\n", defines, kMeshFragmentBody)};
  if (!mediump)
    for (std::string* s : {&p.vertex, &p.fragment})
      for (std::size_t at = s->find("mediump"); at != std::string::npos; at = s->find("mediump", at))
        s->replace(at, 7, "highp");
  return p;
}

// Spreads each corner from the centre along uRight and uUp, so the quad faces the camera when
// those are the camera's axes. Corners at -1 and 1 with half of aSize make a square aSize wide,
// and the same corner values give the fragment shader its distance from the centre.
const char* const kParticleVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * (aSize * 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform int uCount;
out vec4 fragColor;
)" SCENE_DIM R"(void main() {
  float r2 = dot(vCorner, vCorner);
  float soft = pow(max(1.0 - r2, 0.0), 1.5);
  if (vColor.a * soft < 0.5 / 255.0) discard;  // less than half a level of 255: no change to the picture
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(dimmed(clamp(vColor.rgb, 0.0, 1.0)), vColor.a * soft);
}
)";

const char* const kUiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec2 aSize;
layout(location = 6) in vec4 aUnder;
layout(location = 7) in vec4 aGlyphRect;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec2 vSize;
flat out vec4 vUnder;
flat out vec4 vGlyphRect;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vSize = aSize;
  vUnder = aUnder;
  vGlyphRect = aGlyphRect;
  // At the near plane: the opaque rects' depth pass hides what lies under them (drawn without depth).
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, -0.9999, 1.0);
}
)";

// Every element's shape comes in its vertices, so a whole canvas is one draw. vShape: mode (0 plain,
// 1 rounded rect of radius y px, 2 disc, 3 ring, 4 atlas glyphs, 5 padlock in the largest square of the
// rect, 92 % of it: a rounded body with a keyhole under a half-ring shackle, 6 an outlined glyph, 7 a
// glyph with a drop shadow), radius, fill method (0 none / 1 horizontal / 2 vertical / 3 radial clockwise
// from the top), fill amount. vSize: the element's size; for 6 and 7 the outline's distance or the
// shadow's offset in texels, with vUnder the outline's or the shadow's colour and vGlyphRect the glyph's
// texels (the quad covers the glyph and its outline or shadow: one fragment where they overlap).
const char* const kUiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec2 vSize;
flat in vec4 vUnder;
flat in vec4 vGlyphRect;
uniform sampler2D uAtlas;
uniform int uCount;
out vec4 fragColor;

// The glyph's coverage at an atlas point; none outside its rect (a neighbour's texels lie there). The rect
// is half open as a quad of the glyph's own is rasterised: its left and bottom edges in, its right and
// top edges (v0: the atlas runs down) out, with `e` (a thousandth of a texel) for the rounding of uv.
// Read at level 0 (the atlas has no other): a read that needs no derivatives stays inside its branch.
float glyphAt(vec2 uv, vec2 e) {
  bool inside = uv.x >= vGlyphRect.x - e.x && uv.x < vGlyphRect.z - e.x && uv.y > vGlyphRect.y + e.y &&
                uv.y <= vGlyphRect.w + e.y;
  return inside ? textureLod(uAtlas, uv, 0.0).r : 0.0;
}

float roundedBox(vec2 p, vec2 centre, vec2 halfSize, float r) {
  vec2 q = abs(p - centre) - (halfSize - vec2(r));
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Signed distance to the padlock in units of its square's side (q in 0..1 over the square).
float padlock(vec2 q) {
  float body = roundedBox(q, vec2(0.5, 0.36), vec2(0.40, 0.27), 0.08);
  // The shackle: a half ring over the body whose legs run down into it.
  vec2 c = vec2(0.5, 0.63);
  float radius = 0.24, thick = 0.055;
  float arc = q.y >= c.y ? abs(length(q - c) - radius) - thick
                         : max(abs(abs(q.x - c.x) - radius) - thick, 0.49 - q.y);
  float keyhole = min(length(q - vec2(0.5, 0.40)) - 0.075,
                      roundedBox(q, vec2(0.5, 0.28), vec2(0.03, 0.10), 0.02));
  return min(max(body, -keyhole), arc);
}

void main() {
  int mode = int(vShape.x + 0.5);
  float radius = vShape.y;
  vec2 fill = vShape.zw;
  if (fill.x > 0.5) {
    if (fill.x < 1.5) {
      if (vLocal.x > fill.y) discard;
    } else if (fill.x < 2.5) {
      if (vLocal.y > fill.y) discard;
    } else {
      vec2 d = vLocal - vec2(0.5);
      float a = atan(d.x, d.y) / 6.28318530718;
      if (a < 0.0) a += 1.0;
      if (fill.y < 1.0 && a > fill.y) discard;
    }
  }
  if (mode >= 6) {
    // The copies under the glyph blend one over another in one colour (their alpha: 1 - the product of
    // what each lets through), the glyph over them; written as the one colour that blends the same.
    vec2 e = 0.001 / vec2(textureSize(uAtlas, 0));
    float through;
    if (mode == 6) {
      vec2 o = vSize, d = vSize * 0.7071;
      through = (1.0 - vUnder.a * glyphAt(vUv + vec2(o.x, 0.0), e)) * (1.0 - vUnder.a * glyphAt(vUv - vec2(o.x, 0.0), e));
      through *= (1.0 - vUnder.a * glyphAt(vUv + vec2(0.0, o.y), e)) * (1.0 - vUnder.a * glyphAt(vUv - vec2(0.0, o.y), e));
      through *= (1.0 - vUnder.a * glyphAt(vUv + d, e)) * (1.0 - vUnder.a * glyphAt(vUv - d, e));
      through *= (1.0 - vUnder.a * glyphAt(vUv + vec2(d.x, -d.y), e)) * (1.0 - vUnder.a * glyphAt(vUv + vec2(-d.x, d.y), e));
    } else {
      through = 1.0 - vUnder.a * glyphAt(vUv - vSize, e);
    }
    float top = vColor.a * glyphAt(vUv, e);
    float under = (1.0 - through) * (1.0 - top);
    float alpha = under + top;
    if (alpha <= 0.0) discard;
    fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4((vUnder.rgb * under + vColor.rgb * top) / alpha, alpha);
    return;
  }
  float cover = 1.0;
  vec2 p = vLocal * vSize;
  if (mode == 1) {
    vec2 h = vSize * 0.5;
    vec2 q = abs(p - h) - (h - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    cover = clamp(0.5 - d, 0.0, 1.0);
  } else if (mode == 2 || mode == 3) {
    float r = min(vSize.x, vSize.y) * 0.5;
    float d = length(p - vSize * 0.5) - r;
    if (mode == 3) {
      float t = max(r * 0.16, 1.5);
      d = abs(d + t * 0.5) - t * 0.5;
    }
    cover = clamp(0.5 - d, 0.0, 1.0);
  } else if (mode == 4) {
    cover = textureLod(uAtlas, vUv, 0.0).r;
  } else if (mode == 5) {
    float side = min(vSize.x, vSize.y) * 0.92;
    vec2 q = (p - (vSize - vec2(side)) * 0.5) / side;
    cover = clamp(0.5 - padlock(q) * side, 0.0, 1.0);
  }
  float a = vColor.a * cover;
  if (a <= 0.0) discard;
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(vColor.rgb, a);
}
)";

// World text: glyph quads already in world space, depth-tested against the scene.
const char* const kWorldTextVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kWorldTextFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uCount;
out vec4 fragColor;
)" SCENE_DIM R"(void main() {
  float a = vColor.a * texture(uAtlas, vUv).r;
  if (a <= 0.0) discard;
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(dimmed(clamp(vColor.rgb, 0.0, 1.0)), a);
}
)";

// A triangle over the whole screen (from the vertex index alone) showing the world's snapshot, dimmed.
const char* const kSnapshotVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSnapshotFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
)" SCENE_DIM R"(void main() {
  fragColor = vec4(dimmed(texture(uWorld, vUv).rgb), 1.0);
}
)";

std::vector<ProgramSource> allProgramSources() {
  std::vector<ProgramSource> all;
  for (int k = 0; k < kMeshProgramCount; ++k) all.push_back(meshProgramSource(static_cast<MeshProgram>(k)));
  all.push_back({"particle", kParticleVertexShader, kParticleFragmentShader});
  all.push_back({"ui", kUiVertexShader, kUiFragmentShader});
  all.push_back({"world_text", kWorldTextVertexShader, kWorldTextFragmentShader});
  all.push_back({"snapshot", kSnapshotVertexShader, kSnapshotFragmentShader});
  return all;
}

}  // namespace platform::sdl
