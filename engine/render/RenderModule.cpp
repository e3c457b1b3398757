#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Transform.h"

namespace engine {

RenderModule::RenderModule() : m_Backend(std::make_unique<NullRenderBackend>()) {}
RenderModule::~RenderModule() = default;

RenderModule& RenderModule::Get() { return Engine::Current().GetModule<RenderModule>(); }

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
  m_Backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

template <class T>
void RenderModule::RemoveFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  if (m_Walking) {
    *it = nullptr;  // swept after the walk
    m_Dirty = true;
  } else {
    list.erase(it);
  }
}

template <class T>
void RenderModule::Compact(std::vector<T*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void RenderModule::Add(Camera& c) {
  if (std::find(m_Cameras.begin(), m_Cameras.end(), &c) == m_Cameras.end()) m_Cameras.push_back(&c);
}
void RenderModule::Remove(Camera& c) { RemoveFrom(m_Cameras, &c); }
void RenderModule::Add(Light& l) {
  if (std::find(m_Lights.begin(), m_Lights.end(), &l) == m_Lights.end()) m_Lights.push_back(&l);
}
void RenderModule::Remove(Light& l) { RemoveFrom(m_Lights, &l); }
void RenderModule::Add(Renderer& r) {
  if (std::find(m_Renderers.begin(), m_Renderers.end(), &r) == m_Renderers.end()) m_Renderers.push_back(&r);
  r.SetModule(this);
  r.Unpark();
}
void RenderModule::Remove(Renderer& r) {
  RemoveFrom(m_Renderers, &r);
  if (r.Module() == this) r.SetModule(nullptr);
}

Light* RenderModule::Sun() const {
  for (Light* l : m_Lights)
    if (l) return l;
  return nullptr;
}

namespace {

// The root above a renderer's transform and the change counts of the transforms below it.
const Transform* AnchorOf(const Renderer& r, uint64_t& changes) {
  const GameObject* go = &r.GetGameObject();
  changes = 0;
  while (const GameObject* up = go->Parent()) {
    changes += go->GetTransform().ChangeCount();
    go = up;
  }
  return &go->GetTransform();
}

}  // namespace

inline bool RenderModule::FarFromEveryView(const Vector3& at, float reach) const {
  // A little more than the reach, so that rounding cannot make a box inside it count as
  // outside; and far enough for SeenBy's margins.
  const float r = reach * 1.001f + 0.01f;
  for (size_t i = 0; i < m_FrustumCount; ++i) {
    if (!m_Frustums[i].SphereOutside(at, r, kParkMargin)) return false;
    if (m_ShadowFrustumCount > i && !m_ShadowFrustums[i].SphereOutside(at, r, 0.0f)) return false;
  }
  return m_FrustumCount > 0;
}

bool RenderModule::StillParked(Renderer& r) const {
  Renderer::Park& park = r.Parking();
  if (park.chainEpoch != SceneTree::ChainEpoch()) return false;
  uint64_t changes = 0;
  const Transform* anchor = AnchorOf(r, changes);
  if (anchor != park.anchor || changes != park.changes || !(anchor->LocalScale() == park.anchorScale)) return false;
  const Vector3& at = anchor->LocalPosition();
  if (m_FrustumCount == 1 && m_ShadowFrustumCount == 0) {
    // One view: the plane that put the sphere out last time mostly still does.
    const float reach = park.reach * 1.001f + 0.01f;
    if (park.plane >= 0 && m_Frustums[0].SphereOutsidePlane(park.plane, at, reach, kParkMargin)) return true;
    park.plane = static_cast<int8_t>(m_Frustums[0].OutsidePlane(at, reach, kParkMargin));
    return park.plane >= 0;
  }
  return FarFromEveryView(at, park.reach);
}

void RenderModule::TryPark(Renderer& r, uint64_t pass) const {
  constexpr uint64_t kRetryAfter = 8;  // passes
  Renderer::Park park;
  park.chainEpoch = SceneTree::ChainEpoch();
  const Transform* anchor = AnchorOf(r, park.changes);
  // The anchor is a root: its local values are its world ones.
  park.reach = r.ReachFrom(anchor->LocalPosition());
  if (park.reach < 0.0f || !FarFromEveryView(anchor->LocalPosition(), park.reach)) {
    Renderer::Park later;
    later.retryPass = pass + kRetryAfter;
    r.SetParking(later);
    return;
  }
  park.anchor = anchor;
  park.anchorScale = anchor->LocalScale();
  r.SetParking(park);
}

void RenderModule::UpdateVisibility() {
  m_DrawOrder.clear();
  for (Camera* c : m_Cameras)
    if (c && m_DrawOrder.size() < static_cast<size_t>(kMaxCameras)) m_DrawOrder.push_back(c);
  // By depth, keeping the order of equal depths; an insertion sort in place, since
  // std::stable_sort takes a heap buffer every call and there are a handful of cameras.
  for (size_t i = 1; i < m_DrawOrder.size(); ++i)
    for (size_t j = i; j > 0 && m_DrawOrder[j]->Depth() < m_DrawOrder[j - 1]->Depth(); --j) std::swap(m_DrawOrder[j], m_DrawOrder[j - 1]);
  Frustum* frustums = m_Frustums;
  for (size_t i = 0; i < m_DrawOrder.size(); ++i)
    frustums[i] = Frustum::FromMatrix(m_DrawOrder[i]->ProjectionMatrix() * m_DrawOrder[i]->ViewMatrix());
  m_FrustumCount = m_DrawOrder.size();
  // A drawn frame with shadows also draws casters out of view: a renderer is parked only
  // outside the region each camera's shadow map covers too (as BuildView fits it).
  m_ShadowFrustumCount = 0;
  if (m_Backend->Draws())
    if (Light* sun = Sun(); sun && sun->Shadows()) {
      for (size_t i = 0; i < m_DrawOrder.size(); ++i) {
        SunData sd;
        sd.direction = sun->GetTransform().Forward().Normalized();
        FitShadow(*m_DrawOrder[i], *sun, sd);
        m_ShadowFrustums[i] = Frustum::FromMatrix(sd.shadowViewProj);
      }
      m_ShadowFrustumCount = m_DrawOrder.size();
    }
  const uint64_t pass = ++m_Pass;
  // Index loop: a visibility handler may enable renderers (appended) or disable them (nulled).
  for (size_t r = 0; r < m_Renderers.size(); ++r) {
    Renderer* rd = m_Renderers[r];
    if (!rd) continue;
    uint32_t mask = 0;
    if (rd->Parking().anchor && StillParked(*rd)) {
      // Far out of view as before: no camera sees it, and its kept bounds stay unasked.
      rd->SetVisibilityPass(pass);
    } else {
      if (rd->Parking().anchor) rd->Unpark();
      if (rd->UpdateWorldBounds()) {
        rd->SetVisibilityPass(pass);
        for (size_t i = 0; i < m_DrawOrder.size(); ++i)
          if (frustums[i].Intersects(rd->WorldBounds())) mask |= 1u << i;
        // Not far enough out to park: tried again some frames later (parking early or late
        // changes nothing but the work).
        if (mask == 0 && pass >= rd->Parking().retryPass) TryPark(*rd, pass);
      }
    }
    rd->SetCameraMask(mask);
    rd->SetVisible(mask != 0);
  }
}

RenderModule::Seen RenderModule::SeenBy(const Renderer& r, float margin) const {
  if (m_FrustumCount == 0 || r.VisibilityPass() != m_Pass) return Seen::Unknown;
  if (r.CameraMask() != 0) return Seen::Near;
  if (const Renderer::Park& park = r.Parking(); park.anchor) {
    // Parked renderers are at least kParkMargin out of every view; a wider margin is
    // answered from the sphere around the anchor, erring toward Near.
    if (margin <= kParkMargin) return Seen::Far;
    if (park.chainEpoch != SceneTree::ChainEpoch()) return Seen::Near;  // the anchor may be gone
    const float reach = park.reach * 1.001f + 0.01f;
    for (size_t i = 0; i < m_FrustumCount; ++i)
      if (!m_Frustums[i].SphereOutside(park.anchor->LocalPosition(), reach, margin)) return Seen::Near;
    return Seen::Far;
  }
  for (size_t i = 0; i < m_FrustumCount; ++i)
    if (m_Frustums[i].IntersectsWithin(r.WorldBounds(), margin)) return Seen::Near;
  return Seen::Far;
}

void RenderModule::FitShadow(const Camera& cam, const Light& sun, SunData& out) {
  // One map over a sphere around the near part of the camera's view; snapping its
  // centre to whole texels keeps shadow edges from crawling as the camera moves.
  float n = cam.Near();
  float f = std::min(cam.Far(), std::max(n + 1.0f, sun.ShadowDistance()));
  float tanY = std::tan(cam.FieldOfView() * Mathf::Deg2Rad * 0.5f);
  float tanX = tanY * cam.Aspect();
  float mid = (n + f) * 0.5f;
  auto dist = [&](float z) { return std::sqrt(tanX * tanX * z * z + tanY * tanY * z * z + (z - mid) * (z - mid)); };
  float radius = std::max(dist(n), dist(f));
  Vector3 center = cam.GetTransform().Position() + cam.GetTransform().Forward() * mid;
  Vector3 dir = out.direction;
  Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Matrix4 lightView = Matrix4::View(Vector3::Zero(), Quaternion::LookRotation(dir, up));
  Vector3 c = lightView.MultiplyPoint3x4(center);
  float texel = 2.0f * radius / static_cast<float>(m_Backend->ShadowMapSize());
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float behind = 80.0f;  // casters between the sun and the view still cast
  Matrix4 proj = Matrix4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - behind, c.z + radius);
  out.shadowViewProj = proj * lightView;
}

void RenderModule::SortOpaque() {
  // Nearest first, so that the depth test turns away what lies behind before it is shaded
  // (a software renderer pays for every shaded pixel). A batch goes by its nearest item,
  // and an item by the far side of its bounds: the big ground pieces everything stands
  // on come after what stands on them, and a floor laid over a meadow before the meadow.
  auto byBatch = [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    return a.order < b.order;
  };
  std::sort(m_Opaque.begin(), m_Opaque.end(), byBatch);
  for (size_t i = 0; i < m_Opaque.size();) {
    size_t j = i + 1;
    while (j < m_Opaque.size() && m_Opaque[j].mesh == m_Opaque[i].mesh && m_Opaque[j].material == m_Opaque[i].material) ++j;
    for (size_t k = i + 1; k < j; ++k) m_Opaque[k].order = m_Opaque[i].order;
    i = j;
  }
  std::sort(m_Opaque.begin(), m_Opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    return a.depth < b.depth;
  });
}

void RenderModule::BuildView(Camera& cam, int camIndex, bool first) {
  ViewData v;
  Transform& t = cam.GetTransform();
  v.view = cam.ViewMatrix();
  v.projection = cam.ProjectionMatrix();
  v.viewProj = v.projection * v.view;
  v.position = t.Position();
  v.forward = t.Forward();
  v.right = t.Right();
  v.up = t.Up();
  v.clear = first;
  v.skyGradient = cam.SkyGradient();
  v.skyTop = cam.SkyTop();
  v.skyBottom = cam.SkyBottom();
  v.clearColor = cam.ClearColor();
  v.fogStart = cam.FogStart();
  v.fogEnd = cam.FogEnd();
  if (Light* sun = Sun()) {
    v.sun.present = true;
    v.sun.direction = sun->GetTransform().Forward().Normalized();
    v.sun.color = sun->GetColor();
    v.sun.intensity = sun->Intensity();
    v.sun.shadows = sun->Shadows();
    v.sun.shadowStrength = sun->ShadowStrength();
    if (v.sun.shadows) FitShadow(cam, *sun, v.sun);
  }

  m_Opaque.clear();
  m_Casters.clear();
  m_Transparent.clear();
  m_Particles.clear();
  const uint32_t bit = 1u << camIndex;
  Frustum shadowFrustum = Frustum::FromMatrix(v.sun.shadowViewProj);
  for (Renderer* rd : m_Renderers) {
    if (!rd) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(rd)) {
      const Mesh* mesh = mr->GetMesh().get();
      if (!mesh) continue;
      const Material* mat = mr->SharedMaterial().get();
      DrawItem item{mesh, mat, mr->World(), mat->color * mr->GetColor(), 0.0f};
      if (rd->CameraMask() & bit) {
        item.depth = Vector3::Dot(rd->WorldBounds().Center() - v.position, v.forward);
        item.order = item.depth + rd->WorldBounds().Extents().Magnitude();
        (mat->IsTransparent() ? m_Transparent : m_Opaque).push_back(item);
      }
      if (v.sun.shadows && mr->CastShadows() && !mat->IsTransparent() && shadowFrustum.Intersects(rd->WorldBounds()))
        m_Casters.push_back(item);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(rd)) {
      if (!(rd->CameraMask() & bit)) continue;
      for (int i = 0; i < ps->ParticleCount(); ++i) {
        const auto& p = ps->Particles()[i];
        ParticleQuad q{p.position, ps->SizeOf(p), ps->ColorOf(p), Vector3::Dot(p.position - v.position, v.forward)};
        if (q.color.a > 0.003f && q.size > 0.0f) m_Particles.push_back(q);
      }
    }
  }
  SortOpaque();
  std::sort(m_Casters.begin(), m_Casters.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
  std::sort(m_Transparent.begin(), m_Transparent.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  std::sort(m_Particles.begin(), m_Particles.end(), [](const ParticleQuad& a, const ParticleQuad& b) { return a.depth > b.depth; });
  v.opaque = &m_Opaque;
  v.casters = &m_Casters;
  v.transparent = &m_Transparent;
  v.particles = &m_Particles;
  m_Backend->DrawView(v);
}

void RenderModule::OnRender() {
  m_Walking = true;
  UpdateVisibility();
  if (m_Backend->Draws()) {
    m_Backend->BeginFrame(static_cast<int>(m_Viewport.x), static_cast<int>(m_Viewport.y));
    for (size_t i = 0; i < m_DrawOrder.size(); ++i)
      if (m_DrawOrder[i] && m_DrawOrder[i]->IsAlive()) BuildView(*m_DrawOrder[i], static_cast<int>(i), i == 0);
    m_Backend->DrawOverlay(Overlay2D::Current());
    m_Backend->EndFrame();
    m_LastDrawCalls = m_Backend->DrawCalls();
    m_TotalDrawCalls += static_cast<uint64_t>(m_LastDrawCalls);
    ++m_RenderedFrames;
  }
  m_Walking = false;
  if (m_Dirty) {
    Compact(m_Cameras);
    Compact(m_Lights);
    Compact(m_Renderers);
    m_Dirty = false;
  }
}

}  // namespace engine
