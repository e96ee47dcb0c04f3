/*
 * Turns GLSL ES source text into GL programs and holds the sources themselves. startProgram()
 * hands the work to the driver, finishProgram() collects the result or the reason it failed, and
 * buildProgram() does one straight after the other; all of them need a current context.
 * meshShaderOf() gives the number that the mesh fragment shader compares with its per-instance
 * shader value, so the enum and the GLSL must change together. The fragment shaders share a uCount
 * switch: at 1 they write 1/255 to each channel instead of a colour, which additive blending on an
 * 8-bit target sums into fragments per pixel.
 */
#include "platform/sdl/Shaders.h"

#include <GLES3/gl3.h>

#include <cctype>
#include <vector>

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

// One instance per object: its world matrix and its material's values come with the instance.
// iP: meal (value1, value2, alpha, marks); band (stripe width); pan (heat 0..1).
// iA/iB/iC: meal raw/cooked/burnt colours; band stripe colour; pan fire colour; pattern colour in iC.
// iEmission: rgb added light, a specular strength. iMisc: shader, pattern, lowest and highest local Y.
const char* const kMeshVertexShader = R"(#version 300 es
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
out vec3 vNormal;
out vec2 vUv;
out vec3 vLocal;
out vec3 vWorld;
flat out vec4 vBase;
flat out vec4 vA;
flat out vec4 vB;
flat out vec4 vC;
flat out vec4 vP;
flat out vec4 vTex;
flat out vec4 vEmission;
flat out vec4 vMisc;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m = mat3(model);
  // The normal matrix (the inverse transpose) up to its scale: the cofactors, turned round when mirrored.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = cof * aNormal * (dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0);
  vUv = aUv;
  vLocal = aPos;
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vBase = iBase;
  vA = iA;
  vB = iB;
  vC = iC;
  vP = iP;
  vTex = iTex;
  vEmission = iEmission;
  vMisc = iMisc;
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLocal;
in vec3 vWorld;
flat in vec4 vBase;
flat in vec4 vA;
flat in vec4 vB;
flat in vec4 vC;
flat in vec4 vP;
flat in vec4 vTex;
flat in vec4 vEmission;
flat in vec4 vMisc;
uniform vec3 uLightDir;  // towards the light, of unit length
uniform vec3 uCamPos;
uniform int uCount;
uniform vec4 uDim;  // a full-screen dim over the scene: the written colour * a + rgb
uniform vec4 uPicture;      // a model drawn as a UI picture: rgb tint, alpha (1,1,1,1 in the world)
uniform float uPictureGray; // 1: the picture's grey variant
out vec4 fragColor;

// 1 inside the first `width` of every unit of t, anti-aliased over a pixel.
float stripe(float t, float width) {
  float f = fract(t);
  float aa = max(fwidth(t), 1e-4);
  float rise = clamp(f / aa + 0.5, 0.0, 1.0) * clamp((width - f) / aa + 0.5, 0.0, 1.0);
  float wrap = clamp((f - 1.0) / aa + 0.5, 0.0, 1.0);
  return max(rise, wrap);
}

// The light (uLightDir, of unit length) and the view: ambient from sky and ground, diffuse, a highlight
// (Blinn-Phong, power 40, by squaring: x^40 = x^32 x^8) and a rim towards the edges (power 3).
vec3 shade(vec3 albedo, vec3 n) {
  vec3 L = uLightDir;
  float diff = max(dot(n, L), 0.0);
  vec3 sky = vec3(0.58, 0.61, 0.68);
  vec3 ground = vec3(0.36, 0.33, 0.31);
  vec3 amb = mix(ground, sky, n.y * 0.5 + 0.5);
  vec3 V = normalize(uCamPos - vWorld);
  vec3 H = normalize(L + V);
  float h = max(dot(n, H), 0.0);
  float h2 = h * h;
  float h4 = h2 * h2;
  float h8 = h4 * h4;
  float h16 = h8 * h8;
  float highlight = h16 * h16 * h8 * vEmission.w;
  float r = 1.0 - max(dot(n, V), 0.0);
  float rim = r * r * r * 0.12;
  return albedo * (amb + diff * vec3(0.58, 0.56, 0.52)) + vec3(highlight + rim);
}

void main() {
  vec3 n = normalize(vNormal);
  vec2 uv = vUv * vTex.xy + vTex.zw;
  vec3 base = vBase.rgb;
  int shader = int(vMisc.x + 0.5);
  int pattern = int(vMisc.y + 0.5);
  if (pattern == 1) {
    float c = mod(floor(uv.x) + floor(uv.y), 2.0);
    base = mix(base, vC.rgb, c);
  } else if (pattern == 2) {
    base = mix(base, vC.rgb, stripe(uv.y, 0.5));
  }
  // Each shader picks its surface colour, then one shade lights it (unlit ones stay as they are).
  vec3 albedo = base;
  float alpha = vBase.a;
  if (shader == 2) {
    vec3 c = mix(vA.rgb, vB.rgb, clamp(vP.x, 0.0, 1.0));
    c = mix(c, vC.rgb, clamp(vP.y, 0.0, 1.0));
    float marks = vP.w * clamp(vP.x + vP.y, 0.0, 1.0);
    c *= 1.0 - 0.45 * marks * stripe((vLocal.x + vLocal.z) * 6.0, 0.22);
    albedo = c * base;
    alpha = vBase.a * clamp(vP.z, 0.0, 1.0);
  } else if (shader == 3) {
    albedo = mix(base, vA.rgb, stripe(uv.y, vP.x));
  }
  vec3 col = base;
  if (shader != 1) col = shade(albedo, n);
  if (shader == 4) {
    float h = clamp(vP.x, 0.0, 1.0);
    float ny = clamp((vLocal.y - vMisc.z) / max(vMisc.w - vMisc.z, 1e-4), 0.0, 1.0);
    float glow = h * (1.0 - smoothstep(0.0, 0.3 + 0.7 * h, ny));
    col = mix(col, vA.rgb, glow * 0.8) + vA.rgb * glow * 0.3;
  }
  vec3 outCol = col + vEmission.rgb;
  if (uPictureGray > 0.5) outCol = vec3(0.52 + 0.4 * dot(outCol, vec3(0.3, 0.59, 0.11)));
  outCol = clamp(outCol * uPicture.rgb, 0.0, 1.0);
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(outCol * uDim.a + uDim.rgb, alpha * uPicture.a);
}
)";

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

// Opacity falls as (1 - r²)^1.5: 1 at the centre, about 0.65 half way out (0.75^1.5) and 0 from
// radius 1. The quad's corners lie beyond that and are discarded, so they are not counted under
// uCount either.
const char* const kParticleFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform int uCount;
uniform vec4 uDim;
out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  float soft = pow(max(1.0 - r2, 0.0), 1.5);
  if (soft <= 0.0) discard;
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(clamp(vColor.rgb, 0.0, 1.0) * uDim.a + uDim.rgb, vColor.a * soft);
}
)";

// Maps pixels to clip space with y upwards from the bottom edge: on a screen 540 wide, x = 135
// becomes 0.25 * 2 - 1 = -0.5. vShape and vSize are flat, taken from one vertex of each triangle,
// so all vertices of an element must carry the same values.
const char* const kUiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec2 aSize;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec2 vSize;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vSize = aSize;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every element's shape comes in its vertices, so a whole canvas is one draw. vShape: mode (0 plain,
// 1 rounded rect of radius y px, 2 disc, 3 ring, 4 atlas glyphs, 5 padlock in the largest square of the
// rect, 92 % of it: a rounded body with a keyhole under a half-ring shackle), radius, fill method (0 none
// / 1 horizontal / 2 vertical / 3 radial clockwise from the top), fill amount. vSize: the element's size.
const char* const kUiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec2 vSize;
uniform sampler2D uAtlas;
uniform int uCount;
out vec4 fragColor;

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
    cover = texture(uAtlas, vUv).r;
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

// The atlas holds coverage in its red channel, which scales the text's alpha. Empty texels are
// discarded rather than blended at zero, so the blank part of a glyph quad writes no depth and
// adds nothing to the count. The dim is applied as in the mesh and particle shaders, so text in
// the scene darkens along with it.
const char* const kWorldTextFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uCount;
uniform vec4 uDim;
out vec4 fragColor;
void main() {
  float a = vColor.a * texture(uAtlas, vUv).r;
  if (a <= 0.0) discard;
  fragColor = uCount == 1 ? vec4(1.0 / 255.0) : vec4(clamp(vColor.rgb, 0.0, 1.0) * uDim.a + uDim.rgb, a);
}
)";

}  // namespace platform::sdl
