// GL back end. Sections: shaders, resources (meshes, textures, buffers), frame
// (sky, shadow pass, opaque batches, transparent items, particles), overlay, read-back.
// GLSL is written for "#version 330 core"; the same bodies compile as "300 es" with the
// precision header below, which is why there are no 330-only built-ins in them.
#include "engine/render/GLRenderBackend.h"

#include <deque>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/io/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {


// ---------------------------------------------------------------- shaders
#ifdef __EMSCRIPTEN__
// WebGL2: the same bodies as OpenGL ES 3.0 shaders, with every precision stated.
const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
#else
const char* kHeader = "#version 330 core\n";
#endif

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vObj;
out vec4 vShadow;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // Normal matrix of a TRS without skew: R * S^-1 = M * S^-2.
  vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
  vNormal = mat3(m) * (aNormal / s2);
  vWorld = w.xyz;
  vUv = aUv;
  vColor = aColor * iTint;
  vObj = aPos * sqrt(s2);
  vShadow = uShadowVP * (w + vec4(normalize(vNormal) * uNormalOffset, 0.0));
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vObj;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uSkyFill;      // the hemisphere fill from above and from below
uniform vec3 uGroundFill;
uniform vec3 uSkyBottom;
uniform vec2 uFog;          // start, 1 / length
uniform int uUnlit;
uniform vec2 uGloss;        // shininess, highlight strength
uniform vec4 uStripe;       // object-space direction, width (0: none)
uniform vec4 uStripeColor;
out vec4 fragColor;

float SunVisibility() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float sum = 0.0;
  // SHADOW_GRID x SHADOW_GRID taps of the hardware 2x2 compare, 1.25 texels apart: with
  // 4 a soft edge about 6 texels wide; software renderers take 2 over a map of half the
  // size, nearly the same edge in the world for a quarter of the taps.
  const float c = float(SHADOW_GRID - 1) * 0.5;
  for (int x = 0; x < SHADOW_GRID; ++x)
    for (int y = 0; y < SHADOW_GRID; ++y)
      sum += texture(uShadowMap, vec3(p.xy + (vec2(float(x), float(y)) - c) * uShadowTexel * 1.25, p.z - 0.0004));
  return sum / float(SHADOW_GRID * SHADOW_GRID);
}

void main() {
#if HAS_TEXTURE
  vec4 base = vColor * texture(uTex, vUv);
#else
  vec4 base = vColor;
#endif
#if HAS_STRIPES
  if (uStripe.w > 0.0) {
    float t = dot(vObj, uStripe.xyz) / uStripe.w;
    float d = abs(fract(t) - 0.5);
    float aa = max(fwidth(t), 1e-4);
    float s = smoothstep(0.25 - aa, 0.25 + aa, d);
    base.rgb = mix(base.rgb, uStripeColor.rgb * vColor.a, s);
  }
#endif
  vec3 col = base.rgb;
#if HAS_LIGHT
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 L = -uSunDir;
    vec3 V = normalize(uCamPos - vWorld);
    float ndl = dot(n, L);
    // A face turned from the sun gets no direct light whatever the map says.
    float sun = uShadowOn > 0.5 && ndl > 0.0 ? SunVisibility() : 1.0;
    float direct = max(ndl, 0.0) * mix(1.0 - uShadowStrength, 1.0, sun);
    // Soft toy light: a hemisphere fill tinted by the sky, the sun, a plastic highlight
    // and a light rim, so shadowed sides stay colourful instead of going grey. What
    // depends on the view or the material alone comes worked out in the uniforms.
    vec3 ambient = mix(uGroundFill, uSkyFill, n.y * 0.5 + 0.5) * 0.58;
    col = base.rgb * (ambient + uSunColor * (direct * 0.68));
    vec3 H = normalize(L + V);
    float spec = pow(max(dot(n, H), 0.0), uGloss.x) * uGloss.y * step(0.0, ndl) * mix(0.15, 1.0, sun);
    float r = 1.0 - max(dot(n, V), 0.0);
    float rim = r * r * r * 0.16;
    col += uSunColor * spec + uSkyFill * rim;
  }
#endif
  float fd = length(vWorld - uCamPos);
  float fog = clamp((fd - uFog.x) * uFog.y, 0.0, 1.0);
  col = mix(col, uSkyBottom, fog * 0.85);
  fragColor = vec4(col, base.a);
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
  float t = smoothstep(-0.02, 0.38, d.y);
  vec3 col = mix(uBottom, uTop, t);
  float g = max(dot(d, -uSunDir), 0.0);
  float g2 = g * g, g8 = g2 * g2 * g2 * g2;
  float glow = g8 * g8 * g8;  // to the 24th
  col += uSunColor * glow * 0.25;
  fragColor = vec4(col, 1.0);
}
)";

const char* kParticleVs = R"(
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

const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  fragColor = vec4(vColor.rgb * (1.08 - 0.2 * r), vColor.a * a);
}
)";

const char* kOverlayVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One program per kind of picture a command has (OVERLAY_PICTURE): none (a flat colour,
// no texture read: most of the overlay's area), a coverage mask (text: its alpha only) or
// a full picture. The flat one draws what a white 1x1 picture would.
const char* kOverlayFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if OVERLAY_PICTURE == 0
  fragColor = vColor;
#elif OVERLAY_PICTURE == 1
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).a);
#else
  fragColor = vColor * texture(uTex, vUv);
#endif
}
)";

// Edge smoothing for a window without multisampling (software renderers, where
// multisampling costs more than the rest of the frame): the scene is drawn into a texture
// and copied to the window; where the four diagonal neighbours show a luma edge, the
// pixel is blended along the edge (perpendicular to the luma gradient), and the wider
// blend is dropped where it would reach past the neighbourhood's range.
// In two steps when the window has a depth buffer: kEdgeMarkFs copies every pixel and
// leaves depth 0 where it finds an edge (1 elsewhere), then kPostFs runs behind the depth
// test, so a software renderer skips its filtered fetches wherever a block of pixels has
// no edge (a branch would not: such renderers run both sides of it). The picture is the
// one-step picture: both steps decide "flat" alike, and kPostFs keeps a flat pixel as it is.
const char* kPostVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(ivec2 p, ivec2 last) { return texelFetch(uScene, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 m = At(p, last);
  float lnw = Luma(At(p + ivec2(-1, -1), last)), lne = Luma(At(p + ivec2(1, -1), last));
  float lsw = Luma(At(p + ivec2(-1, 1), last)), lse = Luma(At(p + ivec2(1, 1), last));
  float lm = Luma(m);
  float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * (0.25 / 8.0), 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uTexel;
  vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
  float lb = Luma(b);
  vec3 col = (lb < lmin || lb > lmax) ? a : b;
  // Flat areas and soft gradients (the sky, fog) keep their pixel.
  fragColor = vec4(lmax - lmin < max(0.03, lmax * 0.125) ? m : col, 1.0);
}
)";

// It reads the scene through a nearest-texel sampler that clamps at the edges: the texels
// kPostFs fetches, on the sampling path a software renderer runs fastest.
const char* kEdgeMarkFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 d) { return texture(uScene, vUv + d * uTexel).rgb; }
void main() {
  vec3 m = At(vec2(0.0));
  float lnw = Luma(At(vec2(-1.0, -1.0))), lne = Luma(At(vec2(1.0, -1.0)));
  float lsw = Luma(At(vec2(-1.0, 1.0))), lse = Luma(At(vec2(1.0, 1.0)));
  float lm = Luma(m);
  float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
  fragColor = vec4(m, 1.0);
  gl_FragDepth = lmax - lmin < max(0.03, lmax * 0.125) ? 1.0 : 0.0;
}
)";

// The 3D views drawn at a lower resolution are stretched over the window with this (on
// the edge-smoothing pass's full-window triangle, kPostVs).
const char* kUpscaleFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";

// `defines` go between the version line and the body.
GLuint Compile(GLenum type, const char* body, const char* what, const std::string& defines = "") {
  GLuint s = glCreateShader(type);
  const char* src[3] = {kHeader, defines.c_str(), body};
  glShaderSource(s, 3, src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(fmt::format("GL back end: the {} {} shader does not compile: {}", what, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, const char* what, const std::string& fsDefines = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what, fsDefines);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(fmt::format("GL back end: the {} program does not link: {}", what, log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct Instance {
  float model[16];
  float tint[4];
};
static_assert(sizeof(Instance) == 80);

struct ParticleVertex {
  float pos[3];
  float uv[2];
  float color[4];
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // The shape it casts: positions only, drawn by the depth program.
  GLuint shadowVao = 0, shadowVbo = 0, shadowIbo = 0;
  GLsizei shadowIndexCount = 0;
  bool shadowClosed = false;
};

// A merged batch of still renderers: its members' vertices placed in the world and
// coloured by their tints, drawn as one mesh.
struct MergedVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  float color[4];
};

struct GpuMerged {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // The shape it casts (the members' shadow shapes placed in the world), made when first cast.
  GLuint shadowVao = 0, shadowVbo = 0, shadowIbo = 0;
  GLsizei shadowIndexCount = 0;
  uint64_t lastFrame = 0;
};

void DeleteMerged(GpuMerged& gm) {
  glDeleteVertexArrays(1, &gm.vao);
  glDeleteBuffers(1, &gm.vbo);
  glDeleteBuffers(1, &gm.ibo);
  if (gm.shadowVao) {
    glDeleteVertexArrays(1, &gm.shadowVao);
    glDeleteBuffers(1, &gm.shadowVbo);
    glDeleteBuffers(1, &gm.shadowIbo);
  }
}

struct GpuTexture {
  std::weak_ptr<TextureData> source;
  GLuint id = 0;
  uint64_t version = 0;
};

// The colour of a frame no camera draws.
constexpr float kNoViewColor[3] = {0.55f, 0.78f, 0.95f};

void Set3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void Set3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

// ---------------------------------------------------------------- state
// The lit program in one variant: the material features its fragment shader has.
struct LitProgram {
  GLuint id = 0;
  bool failed = false;  // did not link: the full variant stands in
  struct {
    GLint viewProj, shadowVP, normalOffset, tex, shadowMap, camPos, sunDir, sunColor, shadowOn, shadowStrength, shadowTexel,
        skyFill, groundFill, skyBottom, fog, unlit, gloss, stripe, stripeColor;
  } u{};
  uint64_t viewSerial = 0;  // the view whose values its uniforms hold
};

// The per-view values of the lit programs, handed to a variant when a view first uses it.
struct LitView {
  Matrix4 viewProj, shadowVP;
  float normalOffset = 0, shadowTexel = 0, shadowOn = 0, shadowStrength = 0;
  Vector3 camPos, sunDir;
  Color sunColor, skyTop, skyBottom;
  float fogStart = 0, fogEnd = 0;
  uint64_t serial = 0;
};

struct GLRenderBackend::Impl {
  // Lit variants by material feature (bits: picture, stripes, lighting). A software
  // renderer shades both sides of every branch, so there each material is drawn by the
  // variant without the features it does not use (the same picture, for less work); GPUs
  // draw everything with the full variant and its branches.
  static constexpr unsigned kLitTexture = 1, kLitStripes = 2, kLitLight = 4, kLitFull = 7;
  LitProgram litPrograms[8];
  bool litVariants = false;
  LitView litView;
  std::string litShadowDefine;
  GLuint depth = 0, sky = 0, particles = 0, post = 0, upscale = 0;
  // The overlay's programs by picture kind (kOverlayFs), with their uScreen.
  static constexpr int kOverlayFlat = 0, kOverlayMask = 1, kOverlayPicture = 2;
  GLuint overlay[3] = {};
  GLint overlayScreen[3] = {-1, -1, -1};
  GLint postScene = -1, postTexel = -1;
  GLuint edgeMark = 0;  // the first of the two smoothing steps (0: one step)
  GLint edgeMarkTexel = -1;
  GLuint nearestSampler = 0;  // the scene's texels as they are, clamped at the edges (edgeMark)
  bool twoStep = false;
  // The 3D views draw into the scene target when they are drawn at a lower resolution
  // (sceneScale below 1: stretched over the window with `upscale`) or, at full size,
  // without a multisampled window (smoothed into the window with `post`, see kPostFs).
  // Otherwise drawFbo is 0 and they draw straight into the window.
  bool smoothEdges = false;
  bool smoothingWanted = true;  // SetEdgeSmoothing
  float sceneScale = 1.0f;
  bool upscaling = false;  // this frame's target is the scaled one
  bool resolved = true;    // this frame's scene has reached the window
  bool cleared = false;    // this frame's target has been cleared
  bool software = false;   // a software rasteriser draws
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  GLuint drawFbo = 0;  // where views draw this frame (0: the window)
  int drawWidth = 1, drawHeight = 1;
  GLint depthViewProj = -1, skyInv = -1, skyTop = -1, skyBottom = -1, skySunDir = -1, skySunColor = -1;
  GLint particleViewProj = -1;

  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  size_t particleCapacity = 0;  // quads
  GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
  size_t overlayVboCapacity = 0, overlayIboCapacity = 0;
  uint64_t overlayRevision = 0;  // the draw list revision in the overlay buffers
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 2048;  // texels a side; RenderModule snaps the shadow centre to this grid
  // The map of the still casters, kept while neither they nor the sun's fit change: a
  // frame with nothing moving samples it as it is; otherwise it is copied into the frame's
  // map and the moving casters are drawn over it. A fit that moves every frame (a camera
  // on the move) draws everything into the frame's map, as without keeping.
  GLuint keptFbo = 0, keptTex = 0;
  bool keepShadows = true;
  bool keptValid = false;
  uint64_t keptRevision = 0;
  Matrix4 keptViewProj, lastFitViewProj;
  int keptRedraws = 0;  // since start, for tests
  GLuint white = 0;
  // Single-sampled copy of the window for read-backs: a multisampled window is resolved
  // into it first, so a screenshot shows the antialiased edges the window shows.
  GLuint readFbo = 0, readColor = 0;
  int readWidth = 0, readHeight = 0;
  // One fence per frame handed to the driver; at most kFramesInFlight wait unrendered.
  static constexpr size_t kFramesInFlight = 2;
  std::deque<GLsync> fences;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuMerged> mergedMeshes;  // by batch id
  std::vector<MergedVertex> mergedVerts;
  std::vector<Vector3> mergedShadowPositions;
  std::vector<uint32_t> mergedIndices;
  std::unordered_map<const TextureData*, GpuTexture> textures;
  std::vector<Instance> instances;
  // This view's opaque items in the order drawn (OrderOpaque), and per item its way of
  // drawing (an index into stateMaterials) and its batch's key.
  std::vector<uint32_t> opaqueOrder, opaqueState;
  std::vector<float> opaqueGroupOrder;
  std::vector<const Material*> stateMaterials;
  std::vector<ParticleVertex> particleVerts;
  int width = 1, height = 1;
  int drawCalls = 0;
  uint64_t frame = 0;

  bool Init();
  void Destroy();
  const GpuMesh& MeshFor(const Mesh& mesh);
  GpuMerged& MergedFor(const MergedBatch& batch);
  const GpuMerged& MergedShadowFor(const MergedBatch& batch);
  void SweepMerged();
  GLuint TextureFor(const TexturePtr& tex);
  void UploadInstances();
  void BindInstances(GLuint vao, size_t first, bool tint);
  void DrawSky(const ViewData& v);
  GLuint DrawShadows(const ViewData& v, size_t casterBase, size_t stillBase);
  void DrawCasters(const std::vector<DrawItem>& list, size_t base);
  void DrawWorldMesh(GLuint vao, GLsizei indexCount);
  void BeginShadowTarget(GLuint fbo, const Matrix4& viewProj);
  void EndShadowTarget();
  void OrderOpaque(const std::vector<DrawItem>& list);
  void DrawOpaque(const ViewData& v, size_t base);
  void DrawTransparent(const ViewData& v, size_t base);
  void DrawParticles(const ViewData& v);
  LitProgram* LinkLit(unsigned variant);
  LitProgram& UseLit(unsigned variant);
  void SetMaterial(const Material& m);
  void SweepTextures();
  bool EnsureSceneTarget(int w, int h);
  void ChooseSceneTarget();
  void ClearIfNoView();
  void ResolveScene();
};

bool GLRenderBackend::Impl::Init() {
  // A software renderer pays for every shadow tap on every pixel it shades.
  software = GLRenderBackend::SoftwareRasteriser();
  shadowSize = software ? 1024 : 2048;
  litShadowDefine = software ? "#define SHADOW_GRID 2\n" : "#define SHADOW_GRID 4\n";
  litVariants = software;
  if (!LinkLit(kLitFull)) return false;
  depth = Link(kDepthVs, kDepthFs, "shadow");
  sky = Link(kSkyVs, kSkyFs, "sky");
  particles = Link(kParticleVs, kParticleFs, "particle");
  for (int kind = 0; kind < 3; ++kind) {
    overlay[kind] = Link(kOverlayVs, kOverlayFs, "overlay", fmt::format("#define OVERLAY_PICTURE {}\n", kind));
    if (!overlay[kind]) return false;
    overlayScreen[kind] = glGetUniformLocation(overlay[kind], "uScreen");
    glUseProgram(overlay[kind]);
    glUniform1i(glGetUniformLocation(overlay[kind], "uTex"), 0);
  }
  post = Link(kPostVs, kPostFs, "edge smoothing");
  if (!depth || !sky || !particles || !post) return false;
  // Without it the scene is simply drawn at full size.
  upscale = Link(kPostVs, kUpscaleFs, "upscale");
  if (upscale) {
    glUseProgram(upscale);
    glUniform1i(glGetUniformLocation(upscale, "uTex"), 0);
  }
  postScene = glGetUniformLocation(post, "uScene");
  postTexel = glGetUniformLocation(post, "uTexel");
  glUseProgram(post);
  glUniform1i(postScene, 0);
  GLint windowSamples = 0, windowDepthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  smoothEdges = windowSamples <= 1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &windowDepthBits);
  glGetError();  // a window without a depth buffer may answer with an error
  // Without a depth buffer in the window the smoothing runs in one step.
  if (smoothEdges && windowDepthBits > 0) {
    edgeMark = Link(kPostVs, kEdgeMarkFs, "edge marking");
    if (edgeMark) {
      glUseProgram(edgeMark);
      glUniform1i(glGetUniformLocation(edgeMark, "uScene"), 0);
      edgeMarkTexel = glGetUniformLocation(edgeMark, "uTexel");
      glGenSamplers(1, &nearestSampler);
      glSamplerParameteri(nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glSamplerParameteri(nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      twoStep = true;
    }
  }

  depthViewProj = glGetUniformLocation(depth, "uViewProj");
  skyInv = glGetUniformLocation(sky, "uInvViewProj");
  skyTop = glGetUniformLocation(sky, "uTop");
  skyBottom = glGetUniformLocation(sky, "uBottom");
  skySunDir = glGetUniformLocation(sky, "uSunDir");
  skySunColor = glGetUniformLocation(sky, "uSunColor");
  particleViewProj = glGetUniformLocation(particles, "uViewProj");
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);

  glGenVertexArrays(1, &particleVao);
  glGenBuffers(1, &particleVbo);
  glGenBuffers(1, &particleIbo);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);

  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glGenBuffers(1, &overlayIbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
  glBindVertexArray(0);

  // The frame's shadow map and the kept map of the still casters, alike.
  auto makeShadowMap = [&](GLuint& tex, GLuint& fbo) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error(fmt::format("GL back end: the shadow map framebuffer is incomplete (status 0x{:x})", status));
      return false;
    }
    return true;
  };
  if (!makeShadowMap(shadowTex, shadowFbo)) return false;
  // Without a kept map every frame draws all its casters.
  if (!makeShadowMap(keptTex, keptFbo)) keepShadows = false;

  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  instances.reserve(1024);
  particleVerts.reserve(4096);
  return glGetError() == GL_NO_ERROR;
}

void GLRenderBackend::Impl::Destroy() {
  for (auto& [mesh, gm] : meshes) {
    glDeleteVertexArrays(1, &gm.vao);
    glDeleteBuffers(1, &gm.vbo);
    glDeleteBuffers(1, &gm.ibo);
    glDeleteVertexArrays(1, &gm.shadowVao);
    glDeleteBuffers(1, &gm.shadowVbo);
    glDeleteBuffers(1, &gm.shadowIbo);
  }
  for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
  for (auto& [id, gm] : mergedMeshes) DeleteMerged(gm);
  for (LitProgram& lp : litPrograms)
    if (lp.id) glDeleteProgram(lp.id);
  GLuint programs[] = {depth, sky, particles, overlay[0], overlay[1], overlay[2], post, edgeMark};
  for (GLuint p : programs)
    if (p) glDeleteProgram(p);
  GLuint vaos[] = {emptyVao, particleVao, overlayVao};
  glDeleteVertexArrays(3, vaos);
  GLuint buffers[] = {instanceVbo, particleVbo, particleIbo, overlayVbo, overlayIbo};
  glDeleteBuffers(5, buffers);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteTextures(1, &shadowTex);
  if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
  if (keptTex) glDeleteTextures(1, &keptTex);
  glDeleteTextures(1, &white);
  if (upscale) glDeleteProgram(upscale);
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) glDeleteTextures(1, &sceneColor);
  if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  if (readFbo) glDeleteFramebuffers(1, &readFbo);
  if (readColor) glDeleteRenderbuffers(1, &readColor);
  if (nearestSampler) glDeleteSamplers(1, &nearestSampler);
  for (GLsync f : fences) glDeleteSync(f);
  fences.clear();
}

// ---------------------------------------------------------------- resources
// A vertex array over buffers of its own, left bound with its vertex buffer for the caller
// to describe the vertex attributes. The per-instance ones, 4 to lastInstance, advance per
// instance; their buffer is pointed at each batch when it is drawn.
static void MakeVertexArray(GLuint& vao, GLuint& vbo, GLuint& ibo, const void* vertices, size_t vertexBytes,
                            const std::vector<uint32_t>& indices, GLuint lastInstance) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  for (GLuint loc = 4; loc <= lastInstance; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
}

const GpuMesh& GLRenderBackend::Impl::MeshFor(const Mesh& mesh) {
  // Meshes are immutable and live for the run (the registry keeps them), so the
  // pointer is a safe key and each mesh is uploaded once.
  auto it = meshes.find(&mesh);
  if (it != meshes.end()) return it->second;
  GpuMesh gm;
  MakeVertexArray(gm.vao, gm.vbo, gm.ibo, mesh.Vertices().data(), mesh.Vertices().size() * sizeof(MeshVertex), mesh.Indices(), 8);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  gm.indexCount = static_cast<GLsizei>(mesh.Indices().size());

  const ShadowShape& shadow = mesh.Shadow();
  MakeVertexArray(gm.shadowVao, gm.shadowVbo, gm.shadowIbo, shadow.positions.data(), shadow.positions.size() * sizeof(Vector3),
                  shadow.indices, 7);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  gm.shadowIndexCount = static_cast<GLsizei>(shadow.indices.size());
  gm.shadowClosed = shadow.closed;
  glBindVertexArray(0);
  return meshes.emplace(&mesh, gm).first->second;
}

GpuMerged& GLRenderBackend::Impl::MergedFor(const MergedBatch& batch) {
  auto it = mergedMeshes.find(batch.id);
  if (it != mergedMeshes.end()) {
    it->second.lastFrame = frame;
    return it->second;
  }
  // Each vertex as the lit vertex shader would place it for the member's instance: the
  // world matrix M, and the normal through M * S^-2 (left unnormalised, as there).
  mergedVerts.clear();
  mergedIndices.clear();
  for (const DrawItem& d : batch.members) {
    const float* m = d.world.m;
    const float s2[3] = {m[0] * m[0] + m[1] * m[1] + m[2] * m[2], m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                         m[8] * m[8] + m[9] * m[9] + m[10] * m[10]};
    const uint32_t first = static_cast<uint32_t>(mergedVerts.size());
    for (const MeshVertex& mv : d.mesh->Vertices()) {
      MergedVertex out;
      const Vector3& p = mv.position;
      const float n[3] = {mv.normal.x / s2[0], mv.normal.y / s2[1], mv.normal.z / s2[2]};
      for (int r = 0; r < 3; ++r) {
        out.pos[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
        out.normal[r] = m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2];
      }
      out.uv[0] = mv.uv.x;
      out.uv[1] = mv.uv.y;
      const float tint[4] = {d.tint.r, d.tint.g, d.tint.b, d.tint.a};
      for (int c = 0; c < 4; ++c) out.color[c] = static_cast<float>(mv.color[c]) / 255.0f * tint[c];
      mergedVerts.push_back(out);
    }
    for (uint32_t i : d.mesh->Indices()) mergedIndices.push_back(first + i);
  }
  GpuMerged gm;
  MakeVertexArray(gm.vao, gm.vbo, gm.ibo, mergedVerts.data(), mergedVerts.size() * sizeof(MergedVertex), mergedIndices, 3);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), reinterpret_cast<void*>(offsetof(MergedVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), reinterpret_cast<void*>(offsetof(MergedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), reinterpret_cast<void*>(offsetof(MergedVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), reinterpret_cast<void*>(offsetof(MergedVertex, color)));
  glBindVertexArray(0);
  gm.indexCount = static_cast<GLsizei>(mergedIndices.size());
  gm.lastFrame = frame;
  return mergedMeshes.emplace(batch.id, gm).first->second;
}

const GpuMerged& GLRenderBackend::Impl::MergedShadowFor(const MergedBatch& batch) {
  GpuMerged& gm = MergedFor(batch);
  if (gm.shadowVao) return gm;
  std::vector<Vector3>& positions = mergedShadowPositions;
  positions.clear();
  mergedIndices.clear();
  for (const DrawItem& d : batch.members) {
    const ShadowShape& shape = d.mesh->Shadow();
    const uint32_t first = static_cast<uint32_t>(positions.size());
    for (const Vector3& p : shape.positions) positions.push_back(d.world.MultiplyPoint3x4(p));
    for (uint32_t i : shape.indices) mergedIndices.push_back(first + i);
  }
  MakeVertexArray(gm.shadowVao, gm.shadowVbo, gm.shadowIbo, positions.data(), positions.size() * sizeof(Vector3), mergedIndices, 3);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  glBindVertexArray(0);
  gm.shadowIndexCount = static_cast<GLsizei>(mergedIndices.size());
  return gm;
}

void GLRenderBackend::Impl::SweepMerged() {
  // Batches are renamed when their members change; what was made of an old name goes.
  for (auto it = mergedMeshes.begin(); it != mergedMeshes.end();) {
    if (it->second.lastFrame + 60 < frame) {
      DeleteMerged(it->second);
      it = mergedMeshes.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint GLRenderBackend::Impl::TextureFor(const TexturePtr& tex) {
  if (!tex || tex->width <= 0 || tex->height <= 0 || tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return white;
  GpuTexture& gt = textures[tex.get()];
  if (gt.id && gt.source.lock() != tex) {  // the address was reused by a newer picture
    glDeleteTextures(1, &gt.id);
    gt = {};
  }
  if (!gt.id) glGenTextures(1, &gt.id);
  if (gt.version != tex->version || gt.source.expired()) {
    glBindTexture(GL_TEXTURE_2D, gt.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->rgba.data());
    GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gt.version = tex->version;
    gt.source = tex;
  }
  return gt.id;
}

void GLRenderBackend::Impl::SweepTextures() {
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Writes per-frame data in pieces: a driver that queues GL calls for a thread of its own
// copies small writes into its queue but has to drain the queue before a big one.
static void StreamSubData(GLenum target, const void* data, size_t bytes) {
  constexpr size_t kPiece = 4096;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t at = 0; at < bytes; at += kPiece)
    glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(std::min(kPiece, bytes - at)), p + at);
}

void GLRenderBackend::Impl::UploadInstances() {
  size_t bytes = instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  if (bytes > instanceCapacity) {
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);  // orphan
  }
  StreamSubData(GL_ARRAY_BUFFER, instances.data(), bytes);
}

void GLRenderBackend::Impl::BindInstances(GLuint vao, size_t first, bool tint) {
  // ES 3.0 has no base-instance draws: point the per-instance attributes at the batch.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t base = first * sizeof(Instance);
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + k * 16));
  if (tint) glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, tint)));
}

// ---------------------------------------------------------------- frame
bool GLRenderBackend::Impl::EnsureSceneTarget(int w, int h) {
  if (sceneFbo && sceneWidth == w && sceneHeight == h) return true;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenTextures(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneWidth = w;
  sceneHeight = h;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Draw straight into the window rather than into nothing.
    Log::Error(fmt::format("GL back end: the scene framebuffer ({}x{}) is incomplete (status 0x{:x}); the 3D views draw "
                           "straight into the window",
                           w, h, status));
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    return false;
  }
  return true;
}

void GLRenderBackend::Impl::ChooseSceneTarget() {
  drawFbo = 0;
  drawWidth = width;
  drawHeight = height;
  upscaling = false;
  if (sceneScale < 1.0f && upscale) {
    const int w = std::max(1, static_cast<int>(std::lround(width * sceneScale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * sceneScale)));
    if (EnsureSceneTarget(w, h)) {
      drawFbo = sceneFbo;
      drawWidth = w;
      drawHeight = h;
      upscaling = true;
    } else {
      sceneScale = 1.0f;
    }
  }
  if (!drawFbo && smoothEdges && smoothingWanted) {
    if (EnsureSceneTarget(width, height)) drawFbo = sceneFbo;
    else smoothEdges = false;
  }
  resolved = drawFbo == 0;
}

void GLRenderBackend::Impl::ClearIfNoView() {
  if (cleared) return;
  cleared = true;
  glClearColor(kNoViewColor[0], kNoViewColor[1], kNoViewColor[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderBackend::Impl::ResolveScene() {
  ClearIfNoView();
  if (resolved) return;
  resolved = true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glBindVertexArray(emptyVao);
  if (upscaling) {
    // A scaled scene is stretched; its filtering already softens the edges.
    glUseProgram(upscale);
  } else {
    if (twoStep) {
      // Every pixel is written, its depth too, so the window's depth needs no clear.
      glUseProgram(edgeMark);
      glUniform2f(edgeMarkTexel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
      glBindSampler(0, nearestSampler);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_ALWAYS);
      glDepthMask(GL_TRUE);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindSampler(0, 0);
      ++drawCalls;
      // The full-window triangle lies at depth 0.5, which passes GL_GREATER over the edges' 0 only.
      glDepthFunc(GL_GREATER);
      glDepthMask(GL_FALSE);
    }
    glUseProgram(post);
    glUniform2f(postTexel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  glBindTexture(GL_TEXTURE_2D, 0);  // never sampled while the next frame draws into it
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  drawFbo = 0;
  drawWidth = width;
  drawHeight = height;
}

// The sky after the opaque meshes, at the far plane behind the depth test: only the
// pixels no mesh covers are shaded, which on a software renderer is most of its cost.
void GLRenderBackend::Impl::DrawSky(const ViewData& v) {
  glDepthMask(GL_FALSE);
  glUseProgram(sky);
  Matrix4 inv = v.viewProj.Inverse();
  glUniformMatrix4fv(skyInv, 1, GL_FALSE, inv.m);
  Set3(skyTop, v.skyTop);
  Set3(skyBottom, v.skyBottom);
  Set3(skySunDir, v.sun.present ? v.sun.direction : Vector3(0, -1, 0));
  Set3(skySunColor, v.sun.present ? v.sun.color * v.sun.intensity : Color::Black());
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  glDepthMask(GL_TRUE);
}

void GLRenderBackend::Impl::BeginShadowTarget(GLuint fbo, const Matrix4& viewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth);
  glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, viewProj.m);
}

void GLRenderBackend::Impl::EndShadowTarget() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  glViewport(0, 0, drawWidth, drawHeight);
}

// Draws a mesh whose vertices already stand in the world (a merged batch): the instance
// attributes stand at one unscaled instance.
void GLRenderBackend::Impl::DrawWorldMesh(GLuint vao, GLsizei indexCount) {
  glBindVertexArray(vao);
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib4f(7, 0, 0, 0, 1);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls;
}

void GLRenderBackend::Impl::DrawCasters(const std::vector<DrawItem>& list, size_t base) {
  for (size_t i = 0; i < list.size();) {
    size_t j = i + 1;
    while (j < list.size() && list[j].mesh == list[i].mesh && list[j].merged == list[i].merged) ++j;
    const GpuMesh& gm = MeshFor(*list[i].mesh);
    // Closed shapes cast from their sunlit faces alone; planes and open meshes from both sides.
    if (gm.shadowClosed) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (const MergedBatch* batch = list[i].merged) {
      // One item per batch: its members' shapes already in the world.
      const GpuMerged& merged = MergedShadowFor(*batch);
      DrawWorldMesh(merged.shadowVao, merged.shadowIndexCount);
      i = j;
      continue;
    }
    BindInstances(gm.shadowVao, base + i, false);
    glDrawElementsInstanced(GL_TRIANGLES, gm.shadowIndexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++drawCalls;
    i = j;
  }
}

// Returns the map the lit pass samples this view.
GLuint GLRenderBackend::Impl::DrawShadows(const ViewData& v, size_t moverBase, size_t stillBase) {
  const Matrix4& vp = v.sun.shadowViewProj;
  const auto same = [](const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; };
  const bool steady = same(vp, lastFitViewProj);
  lastFitViewProj = vp;
  bool kept = keepShadows && keptValid && keptRevision == v.stillCastersRevision && same(vp, keptViewProj);
  // The kept map is drawn again once the fit holds for a second frame: while it moves
  // every frame, a map of its own would only be drawn and copied for nothing.
  if (keepShadows && !kept && steady && !v.stillCasters->empty()) {
    BeginShadowTarget(keptFbo, vp);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(*v.stillCasters, stillBase);
    EndShadowTarget();
    keptValid = true;
    keptRevision = v.stillCastersRevision;
    keptViewProj = vp;
    kept = true;
    ++keptRedraws;
  }
  if (kept && v.casters->empty()) return keptTex;
  BeginShadowTarget(shadowFbo, vp);
  if (kept) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
    glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowFbo);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(*v.stillCasters, stillBase);
  }
  DrawCasters(*v.casters, moverBase);
  EndShadowTarget();
  return shadowTex;
}

LitProgram* GLRenderBackend::Impl::LinkLit(unsigned variant) {
  LitProgram& lp = litPrograms[variant];
  if (lp.id) return &lp;
  if (lp.failed) return nullptr;
  std::string defines = litShadowDefine;
  defines += fmt::format("#define HAS_TEXTURE {}\n#define HAS_STRIPES {}\n#define HAS_LIGHT {}\n", variant & kLitTexture ? 1 : 0,
                         variant & kLitStripes ? 1 : 0, variant & kLitLight ? 1 : 0);
  lp.id = Link(kLitVs, kLitFs, "lit", defines);
  if (!lp.id) {
    lp.failed = true;
    return nullptr;
  }
  auto L = [&](const char* n) { return glGetUniformLocation(lp.id, n); };
  lp.u = {L("uViewProj"), L("uShadowVP"), L("uNormalOffset"), L("uTex"), L("uShadowMap"), L("uCamPos"), L("uSunDir"),
          L("uSunColor"), L("uShadowOn"), L("uShadowStrength"), L("uShadowTexel"), L("uSkyFill"), L("uGroundFill"), L("uSkyBottom"), L("uFog"),
          L("uUnlit"), L("uGloss"), L("uStripe"), L("uStripeColor")};
  glUseProgram(lp.id);
  glUniform1i(lp.u.tex, 0);
  glUniform1i(lp.u.shadowMap, 1);
  return &lp;
}

// Binds a lit variant (the full one when variants are off or this one does not link) and
// gives it the current view's values if it does not hold them yet.
LitProgram& GLRenderBackend::Impl::UseLit(unsigned variant) {
  LitProgram* lp = litVariants ? LinkLit(variant) : nullptr;
  if (!lp) lp = &litPrograms[kLitFull];
  glUseProgram(lp->id);
  if (lp->viewSerial != litView.serial) {
    const LitView& v = litView;
    lp->viewSerial = v.serial;
    glUniformMatrix4fv(lp->u.viewProj, 1, GL_FALSE, v.viewProj.m);
    glUniformMatrix4fv(lp->u.shadowVP, 1, GL_FALSE, v.shadowVP.m);
    glUniform1f(lp->u.normalOffset, v.normalOffset);
    glUniform1f(lp->u.shadowTexel, v.shadowTexel);
    Set3(lp->u.camPos, v.camPos);
    Set3(lp->u.sunDir, v.sunDir);
    Set3(lp->u.sunColor, v.sunColor);
    glUniform1f(lp->u.shadowOn, v.shadowOn);
    glUniform1f(lp->u.shadowStrength, v.shadowStrength);
    Set3(lp->u.skyFill, Color::Lerp(Color::White(), v.skyTop, 0.45f));
    Set3(lp->u.groundFill, Color::Lerp(Color::White(), v.skyBottom, 0.5f) * 0.75f);
    Set3(lp->u.skyBottom, v.skyBottom);
    glUniform2f(lp->u.fog, v.fogStart, 1.0f / std::max(v.fogEnd - v.fogStart, 1e-3f));
  }
  return *lp;
}

void GLRenderBackend::Impl::SetMaterial(const Material& m) {
  const bool unlit = m.mode == MaterialMode::Unlit;
  const unsigned variant = (m.texture ? kLitTexture : 0u) | (m.stripes ? kLitStripes : 0u) | (unlit ? 0u : kLitLight);
  const auto& u = UseLit(variant).u;
  glUniform1i(u.unlit, unlit ? 1 : 0);
  glUniform2f(u.gloss, 10.0f + (80.0f - 10.0f) * m.gloss, m.gloss * 0.55f);
  if (m.stripes) {
    glUniform4f(u.stripe, m.stripeDirection.x, m.stripeDirection.y, m.stripeDirection.z, m.stripeWidth);
    glUniform4f(u.stripeColor, m.stripeColor.r, m.stripeColor.g, m.stripeColor.b, m.stripeColor.a);
  } else {
    glUniform4f(u.stripe, 0, 0, 0, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture));
}

// Materials that differ in their colour alone draw alike: the colour reaches the shader in
// each instance's tint.
static bool DrawAlike(const Material& a, const Material& b) {
  if (&a == &b) return true;
  if (a.mode != b.mode || a.texture != b.texture || a.gloss != b.gloss || a.stripes != b.stripes) return false;
  if (!a.stripes) return true;
  return a.stripeWidth == b.stripeWidth && a.stripeDirection == b.stripeDirection && a.stripeColor == b.stripeColor;
}

void GLRenderBackend::Impl::OrderOpaque(const std::vector<DrawItem>& list) {
  // One batch per mesh and way of drawing, drawn by its nearest item and nearest first
  // within: the render module batches by material, so boxes in five colours came as five
  // batches each reaching from the front to the back, and the depth test let far boxes of
  // one be shaded before the near boxes of the next covered them.
  const size_t n = list.size();
  opaqueOrder.resize(n);
  opaqueState.resize(n);
  opaqueGroupOrder.resize(n);
  stateMaterials.clear();
  const Material* lastMaterial = nullptr;
  uint32_t lastState = 0;
  for (size_t i = 0; i < n; ++i) {
    opaqueOrder[i] = static_cast<uint32_t>(i);
    const Material* mat = list[i].material;
    if (mat != lastMaterial) {
      lastMaterial = mat;
      lastState = 0;
      while (lastState < stateMaterials.size() && !DrawAlike(*stateMaterials[lastState], *mat)) ++lastState;
      if (lastState == stateMaterials.size()) stateMaterials.push_back(mat);
    }
    opaqueState[i] = lastState;
  }
  // A merged batch draws on its own.
  auto sameBatch = [&](uint32_t a, uint32_t b) {
    return list[a].mesh == list[b].mesh && opaqueState[a] == opaqueState[b] && list[a].merged == list[b].merged;
  };
  std::sort(opaqueOrder.begin(), opaqueOrder.end(), [&](uint32_t a, uint32_t b) {
    if (list[a].mesh != list[b].mesh) return list[a].mesh < list[b].mesh;
    if (opaqueState[a] != opaqueState[b]) return opaqueState[a] < opaqueState[b];
    if (list[a].merged != list[b].merged) return list[a].merged < list[b].merged;
    return a < b;
  });
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    float first = list[opaqueOrder[i]].order;
    while (j < n && sameBatch(opaqueOrder[i], opaqueOrder[j])) first = std::min(first, list[opaqueOrder[j++]].order);
    for (size_t k = i; k < j; ++k) opaqueGroupOrder[opaqueOrder[k]] = first;
    i = j;
  }
  std::sort(opaqueOrder.begin(), opaqueOrder.end(), [&](uint32_t a, uint32_t b) {
    if (opaqueGroupOrder[a] != opaqueGroupOrder[b]) return opaqueGroupOrder[a] < opaqueGroupOrder[b];
    if (list[a].mesh != list[b].mesh) return list[a].mesh < list[b].mesh;
    if (opaqueState[a] != opaqueState[b]) return opaqueState[a] < opaqueState[b];
    if (list[a].merged != list[b].merged) return list[a].merged < list[b].merged;
    if (list[a].depth != list[b].depth) return list[a].depth < list[b].depth;
    return a < b;
  });
}

void GLRenderBackend::Impl::DrawOpaque(const ViewData& v, size_t base) {
  const auto& list = *v.opaque;
  const size_t n = opaqueOrder.size();
  for (size_t i = 0; i < n;) {
    const uint32_t head = opaqueOrder[i];
    size_t j = i + 1;
    while (j < n && list[opaqueOrder[j]].mesh == list[head].mesh && opaqueState[opaqueOrder[j]] == opaqueState[head] &&
           list[opaqueOrder[j]].merged == list[head].merged)
      ++j;
    SetMaterial(*list[head].material);
    if (const MergedBatch* batch = list[head].merged) {
      // One mesh in world space (a batch is one item, so the run is this item alone): the
      // instance attributes stand at one unscaled white instance.
      const GpuMerged& gm = MergedFor(*batch);
      glVertexAttrib4f(8, 1, 1, 1, 1);
      DrawWorldMesh(gm.vao, gm.indexCount);
      i = j;
      continue;
    }
    const GpuMesh& gm = MeshFor(*list[head].mesh);
    BindInstances(gm.vao, base + i, true);
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++drawCalls;
    i = j;
  }
}

void GLRenderBackend::Impl::DrawTransparent(const ViewData& v, size_t base) {
  const auto& list = *v.transparent;
  if (list.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (size_t i = 0; i < list.size(); ++i) {
    SetMaterial(*list[i].material);
    const GpuMesh& gm = MeshFor(*list[i].mesh);
    BindInstances(gm.vao, base + i, true);
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GLRenderBackend::Impl::DrawParticles(const ViewData& v) {
  const auto& list = *v.particles;
  if (list.empty()) return;
  particleVerts.clear();
  for (const ParticleQuad& q : list) {
    Vector3 r = v.right * (q.size * 0.5f), up = v.up * (q.size * 0.5f);
    const Vector3 corners[4] = {q.center - r - up, q.center + r - up, q.center + r + up, q.center - r + up};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
      particleVerts.push_back({{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {q.color.r, q.color.g, q.color.b, q.color.a}});
  }
  glBindVertexArray(particleVao);
  if (list.size() > particleCapacity) {
    particleCapacity = std::max(list.size(), particleCapacity * 2 + 256);
    std::vector<uint32_t> idx;  // grows rarely (capacity doubles); not a steady-state cost
    idx.reserve(particleCapacity * 6);
    for (uint32_t q = 0; q < particleCapacity; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * 4 * sizeof(ParticleVertex)), nullptr, GL_STREAM_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * 4 * sizeof(ParticleVertex)), nullptr, GL_STREAM_DRAW);
  StreamSubData(GL_ARRAY_BUFFER, particleVerts.data(), particleVerts.size() * sizeof(ParticleVertex));
  glUseProgram(particles);
  glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, v.viewProj.m);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.size() * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine

namespace engine {

GLRenderBackend::GLRenderBackend(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

GLRenderBackend::~GLRenderBackend() {
  if (m_Impl) m_Impl->Destroy();
}

std::unique_ptr<GLRenderBackend> GLRenderBackend::Create() {
  auto impl = std::make_unique<Impl>();
  if (!impl->Init()) {
    impl->Destroy();
    Log::Error("GL back end: could not be set up in this GL context (see the messages above)");
    return nullptr;
  }
  Log::Info(fmt::format("GL back end: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
  return std::unique_ptr<GLRenderBackend>(new GLRenderBackend(std::move(impl)));
}

bool GLRenderBackend::SoftwareRasteriser() {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
#ifdef __EMSCRIPTEN__
  // WebGL names itself ("WebKit WebGL"); the renderer under it comes from the page's
  // WEBGL_debug_renderer_info, which the browser front end enables.
  constexpr GLenum kUnmaskedRenderer = 0x9246;
  if (const GLubyte* unmasked = glGetString(kUnmaskedRenderer)) r = reinterpret_cast<const char*>(unmasked);
  glGetError();  // a browser without the extension only says so
#endif
  if (!r) return false;
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (std::strstr(r, name)) return true;
  return false;
}

void GLRenderBackend::BeginFrame(int width, int height) {
  Impl& m = *m_Impl;
  m.width = std::max(1, width);
  m.height = std::max(1, height);
  m.drawCalls = 0;
  if (++m.frame % 600 == 0) m.SweepTextures();
  if (m.frame % 60 == 0) m.SweepMerged();
  m.ChooseSceneTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
  glViewport(0, 0, m.drawWidth, m.drawHeight);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The target is cleared by the first view (DrawView), or at the overlay when none draws:
  // a clear of its own here would be a pass over the whole target on a software renderer.
  m.cleared = false;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

void GLRenderBackend::SetSceneScale(float scale) { m_Impl->sceneScale = std::clamp(scale, 0.25f, 1.0f); }

static void PushInstance(GLRenderBackend::Impl& m, const DrawItem& d) {
  Instance in;
  std::memcpy(in.model, d.world.m, sizeof in.model);
  in.tint[0] = d.tint.r, in.tint[1] = d.tint.g, in.tint[2] = d.tint.b, in.tint[3] = d.tint.a;
  m.instances.push_back(in);
}

void GLRenderBackend::DrawView(const ViewData& v) {
  Impl& m = *m_Impl;
  // One instance buffer per view: opaque, then shadow casters, then transparent.
  m.instances.clear();
  auto push = [&](const std::vector<DrawItem>& list) {
    for (const DrawItem& d : list) PushInstance(m, d);
  };
  m.OrderOpaque(*v.opaque);
  for (uint32_t i : m.opaqueOrder) PushInstance(m, (*v.opaque)[i]);
  size_t casterBase = m.instances.size();
  push(*v.casters);
  size_t stillBase = m.instances.size();
  push(*v.stillCasters);
  size_t transparentBase = m.instances.size();
  push(*v.transparent);
  m.UploadInstances();

  bool shadows = v.sun.present && v.sun.shadows && !(v.casters->empty() && v.stillCasters->empty());
  GLuint shadowMap = shadows ? m.DrawShadows(v, casterBase, stillBase) : m.shadowTex;

  // A sky gradient is drawn after the opaque meshes (DrawSky) and covers every pixel they
  // leave, so a software renderer does not clear the colour under it.
  if (!m.cleared) {
    m.cleared = true;
    if (v.clear && v.skyGradient && m.software) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      if (v.clear && !v.skyGradient) glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1.0f);
      else glClearColor(kNoViewColor[0], kNoViewColor[1], kNoViewColor[2], 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
  } else {
    if (v.clear && !v.skyGradient) {
      glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // The lit variants take these values when the view first binds them (UseLit).
  LitView& lv = m.litView;
  ++lv.serial;
  lv.viewProj = v.viewProj;
  lv.shadowVP = v.sun.shadowViewProj;
  float texelWorld = 2.0f / std::max(1e-6f, v.sun.shadowViewProj.At(0, 0)) / static_cast<float>(m.shadowSize);
  lv.normalOffset = texelWorld * 1.5f;
  lv.shadowTexel = 1.0f / static_cast<float>(m.shadowSize);
  lv.camPos = v.position;
  lv.sunDir = v.sun.present ? v.sun.direction : Vector3(0, -1, 0);
  lv.sunColor = v.sun.present ? v.sun.color * v.sun.intensity : Color::Black();
  lv.shadowOn = shadows ? 1.0f : 0.0f;
  lv.shadowStrength = v.sun.shadowStrength;
  lv.skyTop = v.skyTop;
  lv.skyBottom = v.skyBottom;
  lv.fogStart = v.fogStart;
  lv.fogEnd = v.fogEnd;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  m.DrawOpaque(v, 0);
  if (v.clear && v.skyGradient) m.DrawSky(v);
  m.DrawTransparent(v, transparentBase);
  m.DrawParticles(v);
  glBindVertexArray(0);
}

void GLRenderBackend::DrawOverlay(const DrawList2D& list) {
  Impl& m = *m_Impl;
  m.ResolveScene();
  if (list.Commands().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(m.overlayVao);
  // The UI leaves its list alone while nothing on screen changes: keep the buffers then.
  if (list.Revision() != m.overlayRevision) {
    m.overlayRevision = list.Revision();
    size_t vb = list.Vertices().size() * sizeof(Vertex2D), ib = list.Indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo);
    m.overlayVboCapacity = std::max(m.overlayVboCapacity, vb);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.overlayVboCapacity), nullptr, GL_STREAM_DRAW);
    StreamSubData(GL_ARRAY_BUFFER, list.Vertices().data(), vb);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.overlayIbo);
    m.overlayIboCapacity = std::max(m.overlayIboCapacity, ib);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.overlayIboCapacity), nullptr, GL_STREAM_DRAW);
    StreamSubData(GL_ELEMENT_ARRAY_BUFFER, list.Indices().data(), ib);
  }
  glActiveTexture(GL_TEXTURE0);
  int bound = -1;  // the overlay program in use
  bool screenSet[3] = {};
  for (const DrawCommand2D& cmd : list.Commands()) {
    if (cmd.indexCount == 0) continue;
    const GLuint texture = m.TextureFor(cmd.texture);
    const int kind = texture == m.white ? Impl::kOverlayFlat : cmd.alphaTexture ? Impl::kOverlayMask : Impl::kOverlayPicture;
    if (kind != bound) {
      bound = kind;
      glUseProgram(m.overlay[kind]);
      if (!screenSet[kind]) {
        screenSet[kind] = true;
        glUniform2f(m.overlayScreen[kind], static_cast<float>(m.width), static_cast<float>(m.height));
      }
    }
    if (cmd.clip.width > 0 && cmd.clip.height > 0) {
      glEnable(GL_SCISSOR_TEST);
      // GL's scissor origin is the bottom-left corner; the list's is the top-left.
      int x = static_cast<int>(std::floor(cmd.clip.x));
      int y = static_cast<int>(std::floor(static_cast<float>(m.height) - (cmd.clip.y + cmd.clip.height)));
      glScissor(x, y, static_cast<int>(std::ceil(cmd.clip.width)), static_cast<int>(std::ceil(cmd.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (kind != Impl::kOverlayFlat) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    ++m.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GLRenderBackend::EndFrame() {
  // Bound the frames in flight whatever vsync says: without a display to pace it (the
  // offscreen driver) the game would queue frames faster than the driver draws them.
  Impl& m = *m_Impl;
  m.ResolveScene();
#ifdef __EMSCRIPTEN__
  // A browser presents one frame per animation frame itself, and WebGL may not block.
  return;
#endif
  m.fences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  while (m.fences.size() > Impl::kFramesInFlight) {
    GLsync oldest = m.fences.front();
    m.fences.pop_front();
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);  // at most a second
    glDeleteSync(oldest);
  }
}

void GLRenderBackend::SetLitVariants(bool on) { m_Impl->litVariants = on; }
void GLRenderBackend::SetKeptShadows(bool on) {
  m_Impl->keepShadows = on && m_Impl->keptFbo;
  m_Impl->keptValid = false;
}
bool GLRenderBackend::KeptShadows() const { return m_Impl->keepShadows; }
int GLRenderBackend::KeptShadowRedraws() const { return m_Impl->keptRedraws; }
void GLRenderBackend::SetTwoStepSmoothing(bool on) { m_Impl->twoStep = on && m_Impl->edgeMark && m_Impl->smoothEdges; }
bool GLRenderBackend::TwoStepSmoothing() const { return m_Impl->twoStep && m_Impl->smoothEdges && m_Impl->smoothingWanted; }
bool GLRenderBackend::LitVariants() const { return m_Impl->litVariants; }
void GLRenderBackend::SetEdgeSmoothing(bool on) { m_Impl->smoothingWanted = on; }

int GLRenderBackend::DrawCalls() const { return m_Impl->drawCalls; }
int GLRenderBackend::ShadowMapSize() const { return m_Impl->shadowSize; }

bool GLRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *m_Impl;
  width = m.width;
  height = m.height;
  size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  GLint samples = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_SAMPLES, &samples);
  if (samples > 1) {
    if (!m.readFbo || m.readWidth != width || m.readHeight != height) {
      if (!m.readFbo) glGenFramebuffers(1, &m.readFbo);
      if (!m.readColor) glGenRenderbuffers(1, &m.readColor);
      glBindRenderbuffer(GL_RENDERBUFFER, m.readColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, m.readFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.readColor);
      m.readWidth = width;
      m.readHeight = height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.readFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFbo);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows run bottom to top; pictures run top to bottom.
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
