#pragma once
// Base of everything the render module draws (mesh renderers, particle systems). A
// renderer registers with the module while it is enabled and active; each rendered
// frame the module gives it its world matrix and bounds, tests the bounds against every
// enabled camera, and tells the components of its object when it turns visible or
// invisible (OnBecameVisible / OnBecameInvisible). That runs headless too, so logic
// that depends on being seen behaves the same without a window.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/Matrix4.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderModule;
class Transform;

class Renderer : public Component {
 public:
  /// Seen by at least one enabled camera in the last rendered frame.
  bool IsVisible() const { return m_Visible; }
  /// World-space bounds as of the last rendered frame.
  const Bounds& WorldBounds() const { return m_WorldBounds; }

  /// World matrix of a transform (parent chain of local TRS), as the transform keeps it.
  static Matrix4 WorldMatrix(const Transform& t);

  void OnEnable() override;
  void OnDisable() override;

  // ---- render module internals
  /// Recomputes the world matrix and bounds; false when there is nothing to show.
  virtual bool UpdateWorldBounds() = 0;
  void SetVisible(bool visible) {
    if (visible != m_Visible) ChangeVisible(visible);
  }
  const Matrix4& World() const { return m_World; }
  uint32_t CameraMask() const { return m_CameraMask; }
  void SetCameraMask(uint32_t mask) { m_CameraMask = mask; }
  /// The visibility pass that last gave this renderer bounds and a camera mask (0: none yet).
  uint64_t VisibilityPass() const { return m_Pass; }
  void SetVisibilityPass(uint64_t pass) { m_Pass = pass; }
  /// The module this renderer is registered with (while enabled and active), or null.
  const RenderModule* Module() const { return m_Module; }
  void SetModule(const RenderModule* module) { m_Module = module; }

  /// Parked: the last exact bounds lay far outside every view, and the module has since
  /// only checked that the object's root (the anchor) alone moved or turned, with its
  /// scale, the chain below it and the mesh as they were, and that a sphere around the
  /// anchor holding every box the renderer could have so placed stays far outside. While
  /// parked, World() and WorldBounds() are those of the last exact pass.
  struct Park {
    const Transform* anchor = nullptr;  // null: not parked
    uint64_t chainEpoch = 0;            // SceneTree::ChainEpoch() when parked
    uint64_t changes = 0;               // the change counts of the transforms below the anchor, summed
    Vector3 anchorScale;
    uint64_t anchorChanges = 0;  // the anchor's change count when parked
    float reach = 0.0f;  // metres from the anchor's position that the bounds can reach
    uint64_t retryPass = 0;  // not parked: the first pass to try again
    int8_t plane = -1;       // with one view, a plane of it the sphere was last found outside of
  };
  const Park& Parking() const { return m_Park; }
  Park& Parking() { return m_Park; }
  void SetParking(const Park& park) { m_Park = park; }
  void Unpark() { m_Park = Park{}; }
  /// How far from `anchor` (a world point) the bounds can reach however the chain above
  /// this renderer's transform turns it (their centre's distance plus the most the box can
  /// stretch out under a turn), or a negative number when the bounds are not the mesh's
  /// (nothing to park).
  virtual float ReachFrom(const Vector3& anchor) const {
    (void)anchor;
    return -1.0f;
  }
  /// The render module's draw lists: what the renderer showed when it was last seen to
  /// change (world, mesh, material, tint), and for how many frames it has not changed since.
  struct Stillness {
    Matrix4 world;
    const void* mesh = nullptr;
    const void* material = nullptr;
    float tint[4] = {0, 0, 0, 0};
    uint32_t frames = 0;
    uint64_t pass = 0;        // the visibility pass it was last brought up to date in
    uint64_t batchBuild = 0;  // the module's batch build that `batch` belongs to
    uint32_t batch = 0;
  };
  Stillness& Still() { return m_Still; }

 protected:
  Matrix4 m_World;
  Bounds m_WorldBounds;

 private:
  void ChangeVisible(bool visible);
  bool m_Visible = false;
  uint32_t m_CameraMask = 0;  // bit i: seen by the i-th camera drawn this frame
  uint64_t m_Pass = 0;
  const RenderModule* m_Module = nullptr;
  Park m_Park;
  Stillness m_Still;
};

}  // namespace engine
