#pragma once
// The render module: keeps the enabled cameras, lights and renderers, and in OnRender
// (after every other module's, Order 1000, so the UI has filled its 2D list) works out
// what each camera sees, tells renderers when they turn visible or invisible, and hands
// the back end sorted draw lists, then the 2D overlay. The default back end is the null
// one (headless, tests); the window front end installs the GL back end.
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Vector2.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class MeshRenderer;
class ParticleSystem;

class RenderModule final : public EngineModule {
 public:
  RenderModule();
  ~RenderModule() override;

  /// The running engine's render module (created with the null back end on first use).
  static RenderModule& Get();
  int Order() const override { return 1000; }

  /// Replaces the back end (null restores the null one).
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& Backend() { return *m_Backend; }
  /// Size of what is drawn to, pixels (the window's drawable; 1920 x 1080 headless).
  Vector2 ViewportSize() const { return m_Viewport; }
  void SetViewportSize(Vector2 size) { m_Viewport = size; }

  /// Enabled cameras in the order they were enabled (entries may be null mid-frame).
  const std::vector<Camera*>& Cameras() const { return m_Cameras; }
  /// The light that lights the scene: the first enabled one, or null.
  Light* Sun() const;

  void OnRender() override;
  /// Draw calls of the last rendered frame, and totals since start (for --stats).
  int LastDrawCalls() const { return m_LastDrawCalls; }
  uint64_t TotalDrawCalls() const { return m_TotalDrawCalls; }
  uint64_t RenderedFrames() const { return m_RenderedFrames; }

  /// Where a renderer stood in the last visibility pass, for work that only shows on screen
  /// (posing an animated character): Unknown when that pass had no camera or did not place
  /// the renderer (just enabled, nothing to show); Near when a camera saw it or its bounds
  /// lay within `margin` metres of a camera's view; Far otherwise.
  enum class Seen { Unknown, Near, Far };
  Seen SeenBy(const Renderer& r, float margin) const;

  /// Frames a mesh renderer has to stand unchanged (world, mesh, material, tint) before it
  /// counts as still: its shadow goes into the map a back end may keep.
  static constexpr uint32_t kStillFrames = 30;
  /// Whether still opaque renderers that share a mesh and a way of drawing, near each
  /// other, reach the back end as merged batches (on by default) or one item each.
  void SetMergeStill(bool on);
  bool MergeStill() const { return m_MergeStill; }
  /// The merged batches of the last rebuild (they change only when a renderer turns still
  /// or stops being still).
  const std::vector<MergedBatch>& StillBatches() const { return m_Batches; }

  // ---- registration by the components themselves (OnEnable / OnDisable)
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(Renderer& r);
  void Remove(Renderer& r);

 private:
  template <class T>
  void RemoveFrom(std::vector<T*>& list, T* item);
  template <class T>
  void Compact(std::vector<T*>& list);
  void UpdateVisibility();
  void BuildView(Camera& cam, int camIndex, bool first);
  void SortOpaque();
  void FitShadow(const Camera& cam, const Light& sun, SunData& out);
  // Parking (see Renderer::Park): how far out of every view a parked renderer stays.
  static constexpr float kParkMargin = 2.5f;
  bool FarFromEveryView(const Vector3& at, float reach) const;
  bool StillParked(Renderer& r) const;
  void TryPark(Renderer& r, uint64_t pass) const;

  std::unique_ptr<RenderBackend> m_Backend;
  Vector2 m_Viewport{1920, 1080};
  std::vector<Camera*> m_Cameras;
  std::vector<Light*> m_Lights;
  std::vector<Renderer*> m_Renderers;
  std::vector<Camera*> m_DrawOrder;
  // The last visibility pass: its number and its cameras' frustums, in draw order.
  static constexpr int kMaxCameras = 32;  // one bit each in a renderer's camera mask
  uint64_t m_Pass = 0;
  Frustum m_Frustums[kMaxCameras];
  size_t m_FrustumCount = 0;
  // Per camera, the region its shadow map covers, on drawn frames with a shadowing sun.
  Frustum m_ShadowFrustums[kMaxCameras];
  size_t m_ShadowFrustumCount = 0;
  bool m_Walking = false;
  bool m_Dirty = false;
  // Reused every frame: steady-state frames allocate nothing.
  std::vector<DrawItem> m_Opaque, m_Casters, m_StillCasters, m_Transparent;
  // The still casters handed over last time, in the order met, and the revision named then.
  struct StillCaster {
    const Renderer* renderer;
    const Mesh* mesh;
    bool operator==(const StillCaster&) const = default;
  };
  std::vector<StillCaster> m_LastStillCasters;
  size_t m_StillCastersMet = 0;
  bool m_StillCastersChanged = false;
  uint64_t m_StillCastersRevision = 0;
  bool UpdateStill(Renderer& rd, const Mesh* mesh, const Material* material, const Color& tint);
  // Merged batches of still renderers: rebuilt after a frame in which a renderer turned
  // still or stopped being still; a batch one of whose members stopped is broken until
  // then, and its members seen this frame are drawn one by one.
  bool InBatch(Renderer& rd) const;
  void LeaveBatch(Renderer& rd);
  // Counts a renderer as changed: it leaves its batch and is still again only after kStillFrames.
  void ForgetStill(Renderer& rd);
  void RebuildBatches();
  bool m_MergeStill = true;
  std::vector<MergedBatch> m_Batches, m_OldBatches;
  std::vector<uint64_t> m_BatchSeen;   // per batch: the last view (serial) that saw a member
  std::vector<uint8_t> m_BatchBroken;  // per batch: a member stopped being still
  struct Candidate {
    DrawItem item;
    uint32_t batch;
  };
  std::vector<Candidate> m_Candidates;        // this view's visible members of batches
  std::vector<Candidate> m_CastCandidates;    // this view's still casters in batches
  std::vector<uint64_t> m_BatchCastSeen;      // per batch: the last view with a member casting
  uint64_t m_BatchBuild = 0;            // 0: none built yet
  uint64_t m_StillChanges = 0, m_BatchesBuiltAt = 0;
  uint64_t m_ViewSerial = 0;
  uint64_t m_NextBatchId = 0;
  // RebuildBatches' working lists, kept for their capacity.
  struct BatchMember {
    MeshRenderer* mr;
    int cx, cy, cz;
    uint32_t group;
    bool casts;
  };
  std::vector<BatchMember> m_BatchMembers;
  std::vector<size_t> m_BatchGroupSizes;
  std::vector<const Material*> m_BatchGroupMaterials;
  std::vector<uint8_t> m_BatchGroupCasts;
  std::vector<uint32_t> m_BatchOfGroup;
  void MeetStillCaster(const Renderer& rd, const Mesh* mesh);
  std::vector<ParticleQuad> m_Particles;
  int m_LastDrawCalls = 0;
  uint64_t m_TotalDrawCalls = 0;
  uint64_t m_RenderedFrames = 0;
};

}  // namespace engine
