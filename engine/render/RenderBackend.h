#pragma once
// What the render module hands a back end each frame: per camera a view and the lists
// of what that camera sees, already culled and sorted, in engine types only. The GL
// back end draws them; the null back end (headless, tests) draws nothing.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/Matrix4.h"

namespace engine {

class DrawList2D;
class Mesh;
class Material;
struct MergedBatch;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4 world;
  Color tint;         // material colour x renderer colour
  float depth = 0.0f;  // distance along the camera's forward, metres
  float order = 0.0f;  // opaque items: the key their batch is drawn by, nearest first
  /// Opaque items and still casters: set when the item stands for a batch of still renderers
  /// drawn as one mesh (`mesh` and `material` are its members'; `world` and `tint` are not used).
  const MergedBatch* merged = nullptr;
};

/// Renderers that have stood still for a while and share a mesh and a way of drawing, near
/// each other: a back end may draw them as one mesh made of its members, each placed by its
/// world matrix and coloured by its tint. The batch is drawn whole when any member is seen.
/// `id` names the member list: a new batch, or a changed one, gets a new id.
/// When its members cast shadows it may stand in the still casters too, as one item.
struct MergedBatch {
  uint64_t id = 0;
  std::vector<DrawItem> members;
  Bounds bounds;
  bool castsShadows = false;
};

struct ParticleQuad {
  Vector3 center;  // world space
  float size = 0.0f;  // diameter, metres
  Color color;
  float depth = 0.0f;
};

struct SunData {
  bool present = false;
  Vector3 direction{0, -1, 0};  // world space, the way the light travels
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = false;
  float shadowStrength = 0.55f;
  Matrix4 shadowViewProj;  // world -> light clip space
};

struct ViewData {
  Matrix4 view, projection, viewProj;
  Vector3 position, forward, right, up;
  bool clear = true;  // the first camera clears; later ones only clear depth
  bool skyGradient = true;
  Color skyTop, skyBottom, clearColor;
  float fogStart = 80.0f, fogEnd = 400.0f;
  SunData sun;
  /// Opaque items in instancing batches (runs of one mesh and material), the batches
  /// and the items within each nearest first; shadow casters by mesh, the ones that move
  /// and the ones that have stood still for a while apart; transparent items and particles
  /// back to front.
  const std::vector<DrawItem>* opaque = nullptr;
  const std::vector<DrawItem>* casters = nullptr;
  const std::vector<DrawItem>* stillCasters = nullptr;
  /// Changes whenever the list of still casters does (one added, removed, moved, hidden or
  /// changed): while it and the sun's fit stay the same, a map of them may be kept.
  uint64_t stillCastersRevision = 0;
  const std::vector<DrawItem>* transparent = nullptr;
  const std::vector<ParticleQuad>* particles = nullptr;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  /// False for the null back end: the module then skips building draw lists.
  virtual bool Draws() const = 0;
  virtual void BeginFrame(int /*width*/, int /*height*/) {}
  virtual void DrawView(const ViewData&) {}
  virtual void DrawOverlay(const DrawList2D&) {}
  virtual void EndFrame() {}
  /// Pixels of the 3D views per window pixel (0.5..1); the 2D overlay stays at full size.
  virtual void SetSceneScale(float /*scale*/) {}
  /// Draw calls issued since BeginFrame.
  virtual int DrawCalls() const { return 0; }
  /// Texels a side of the sun's shadow map (the module fits the map to whole texels).
  virtual int ShadowMapSize() const { return 2048; }
  /// The frame drawn so far, RGBA8 rows top to bottom; false when there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& /*rgba*/, int& /*width*/, int& /*height*/) { return false; }
};

/// Draws nothing: headless runs and tests. Visibility is still computed by the module.
class NullRenderBackend final : public RenderBackend {
 public:
  const char* Name() const override { return "null"; }
  bool Draws() const override { return false; }
};

}  // namespace engine
