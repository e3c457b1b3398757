#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  if (r.Still().frames >= kStillFrames) ++m_StillChanges;  // shown again where it stood
}
void RenderModule::Remove(Renderer& r) {
  LeaveBatch(r);
  if (r.Still().frames >= kStillFrames) ++m_StillChanges;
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
  park.anchorChanges = anchor->ChangeCount();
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

bool RenderModule::UpdateStill(Renderer& rd, const Mesh* mesh, const Material* material, const Color& tint) {
  // Once a visibility pass, whatever the number of cameras.
  Renderer::Stillness& st = rd.Still();
  if (st.pass != m_Pass) {
    st.pass = m_Pass;
    const float t[4] = {tint.r, tint.g, tint.b, tint.a};
    if (st.mesh != mesh || st.material != material || std::memcmp(st.tint, t, sizeof t) != 0 ||
        std::memcmp(st.world.m, rd.World().m, sizeof st.world.m) != 0) {
      st.world = rd.World();
      st.mesh = mesh;
      st.material = material;
      std::memcpy(st.tint, t, sizeof t);
      if (st.frames >= kStillFrames) {
        ++m_StillChanges;
        LeaveBatch(rd);
      }
      st.frames = 0;
    } else if (st.frames < kStillFrames) {
      if (++st.frames == kStillFrames) ++m_StillChanges;
    }
  }
  return st.frames >= kStillFrames;
}

void RenderModule::SetMergeStill(bool on) {
  if (on == m_MergeStill) return;
  m_MergeStill = on;
  ++m_StillChanges;
}

void RenderModule::ForgetStill(Renderer& rd) {
  Renderer::Stillness& st = rd.Still();
  if (st.frames >= kStillFrames) {
    ++m_StillChanges;
    LeaveBatch(rd);
  }
  st.frames = 0;
}

bool RenderModule::InBatch(Renderer& rd) const { return m_BatchBuild != 0 && rd.Still().batchBuild == m_BatchBuild; }

void RenderModule::LeaveBatch(Renderer& rd) {
  if (!InBatch(rd)) return;
  m_BatchBroken[rd.Still().batch] = 1;
  rd.Still().batchBuild = 0;
}

namespace {
// Materials that draw alike apart from their colour, which a merged batch carries per vertex.
// Stripes lie in each object's own space, so a striped material is never merged.
bool MergesWith(const Material& a, const Material& b) {
  return a.mode == b.mode && a.texture == b.texture && a.gloss == b.gloss && !a.stripes && !b.stripes;
}
}  // namespace

void RenderModule::RebuildBatches() {
  // Still, opaque, unstriped mesh renderers, grouped by mesh, way of drawing and a cell of
  // kCell metres: a batch is drawn whole whenever one member is seen, so its members stay
  // near each other, and a batch nearer the camera is still drawn before one behind it.
  constexpr float kCell = 8.0f;
  constexpr size_t kMaxVertices = 65536;
  m_BatchesBuiltAt = m_StillChanges;
  ++m_BatchBuild;
  m_OldBatches.swap(m_Batches);
  m_Batches.clear();
  using Member = BatchMember;
  // Rebuilt rarely (when something turns still or starts to move); kept for its capacity.
  std::vector<Member>& members = m_BatchMembers;
  members.clear();
  if (m_MergeStill) {
    for (Renderer* rd : m_Renderers) {
      auto* mr = dynamic_cast<MeshRenderer*>(rd);
      if (!mr || !mr->GetMesh() || rd->Still().frames < kStillFrames) continue;
      const Material* mat = mr->SharedMaterial().get();
      if (mat->IsTransparent() || mat->stripes) continue;
      const Vector3 c = rd->WorldBounds().Center();
      members.push_back({mr, static_cast<int>(std::floor(c.x / kCell)), static_cast<int>(std::floor(c.y / kCell)),
                         static_cast<int>(std::floor(c.z / kCell)), 0, mr->CastShadows()});
    }
  }
  auto meshOf = [](const Member& m) { return m.mr->GetMesh().get(); };
  std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
    if (meshOf(a) != meshOf(b)) return meshOf(a) < meshOf(b);
    if (a.cx != b.cx) return a.cx < b.cx;
    if (a.cy != b.cy) return a.cy < b.cy;
    return a.cz < b.cz;
  });
  // Groups within one cell of one mesh by way of drawing, each up to kMaxVertices.
  std::vector<size_t>& groupSizes = m_BatchGroupSizes;
  std::vector<const Material*>& groupMaterials = m_BatchGroupMaterials;
  std::vector<uint8_t>& groupCasts = m_BatchGroupCasts;
  groupSizes.clear();
  groupMaterials.clear();
  groupCasts.clear();
  for (size_t i = 0; i < members.size();) {
    size_t j = i + 1;
    const Member& head = members[i];
    while (j < members.size() && meshOf(members[j]) == meshOf(head) && members[j].cx == head.cx && members[j].cy == head.cy &&
           members[j].cz == head.cz)
      ++j;
    const size_t firstGroup = groupSizes.size();
    const size_t vertices = meshOf(head)->Vertices().size();
    for (size_t k = i; k < j; ++k) {
      const Material* mat = members[k].mr->SharedMaterial().get();
      const uint8_t casts = members[k].casts ? 1 : 0;
      size_t g = firstGroup;
      while (g < groupSizes.size() && !(MergesWith(*groupMaterials[g], *mat) && groupCasts[g] == casts &&
                                        (groupSizes[g] + 1) * vertices <= kMaxVertices))
        ++g;
      if (g == groupSizes.size()) {
        groupSizes.push_back(0);
        groupMaterials.push_back(mat);
        groupCasts.push_back(casts);
      }
      ++groupSizes[g];
      members[k].group = static_cast<uint32_t>(g);
    }
    i = j;
  }
  // A group of one gains nothing: its member stays an item of its own.
  std::vector<uint32_t>& batchOf = m_BatchOfGroup;
  batchOf.assign(groupSizes.size(), UINT32_MAX);
  for (size_t g = 0; g < groupSizes.size(); ++g) {
    if (groupSizes[g] < 2) continue;
    batchOf[g] = static_cast<uint32_t>(m_Batches.size());
    m_Batches.emplace_back();
  }
  for (const Member& m : members) {
    MeshRenderer* mr = m.mr;
    const uint32_t b = batchOf[m.group];
    if (b == UINT32_MAX) continue;
    MergedBatch& batch = m_Batches[b];
    const Material* mat = mr->SharedMaterial().get();
    if (batch.members.empty()) batch.bounds = mr->WorldBounds();
    batch.castsShadows = m.casts;
    batch.members.push_back({mr->GetMesh().get(), mat, mr->World(), mat->color * mr->GetColor(), 0.0f});
    batch.bounds.Encapsulate(mr->WorldBounds().min);
    batch.bounds.Encapsulate(mr->WorldBounds().max);
    mr->Still().batchBuild = m_BatchBuild;
    mr->Still().batch = b;
  }
  // A batch with the members of an earlier one keeps its name, so a back end keeps what it
  // made of it.
  auto sameMembers = [](const MergedBatch& a, const MergedBatch& b) {
    if (a.members.size() != b.members.size() || a.castsShadows != b.castsShadows) return false;
    for (size_t k = 0; k < a.members.size(); ++k) {
      const DrawItem &x = a.members[k], &y = b.members[k];
      if (x.mesh != y.mesh || x.material != y.material || std::memcmp(x.world.m, y.world.m, sizeof x.world.m) != 0 ||
          x.tint.r != y.tint.r || x.tint.g != y.tint.g || x.tint.b != y.tint.b || x.tint.a != y.tint.a)
        return false;
    }
    return true;
  };
  for (MergedBatch& batch : m_Batches) {
    for (MergedBatch& old : m_OldBatches)
      if (old.id != 0 && sameMembers(batch, old)) {
        batch.id = old.id;
        old.id = 0;
        break;
      }
    if (batch.id == 0) batch.id = ++m_NextBatchId;
  }
  m_OldBatches.clear();
  m_BatchSeen.assign(m_Batches.size(), 0);
  m_BatchCastSeen.assign(m_Batches.size(), 0);
  m_BatchBroken.assign(m_Batches.size(), 0);
}

void RenderModule::MeetStillCaster(const Renderer& rd, const Mesh* mesh) {
  // Compared with last time's list as it is met, rewriting it where it differs.
  const StillCaster c{&rd, mesh};
  if (m_StillCastersMet < m_LastStillCasters.size()) {
    if (!(m_LastStillCasters[m_StillCastersMet] == c)) {
      m_LastStillCasters[m_StillCastersMet] = c;
      m_StillCastersChanged = true;
    }
  } else {
    m_LastStillCasters.push_back(c);
    m_StillCastersChanged = true;
  }
  ++m_StillCastersMet;
}

void RenderModule::SortOpaque() {
  // Nearest first, so that the depth test turns away what lies behind before it is shaded
  // (a software renderer pays for every shaded pixel). A batch goes by its nearest item,
  // and an item by the far side of its bounds: the big ground pieces everything stands
  // on come after what stands on them, and a floor laid over a meadow before the meadow.
  // A merged batch is a batch of its own.
  auto byBatch = [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    if (a.merged != b.merged) return a.merged < b.merged;
    return a.order < b.order;
  };
  std::sort(m_Opaque.begin(), m_Opaque.end(), byBatch);
  for (size_t i = 0; i < m_Opaque.size();) {
    size_t j = i + 1;
    while (j < m_Opaque.size() && m_Opaque[j].mesh == m_Opaque[i].mesh && m_Opaque[j].material == m_Opaque[i].material &&
           m_Opaque[j].merged == m_Opaque[i].merged)
      ++j;
    for (size_t k = i + 1; k < j; ++k) m_Opaque[k].order = m_Opaque[i].order;
    i = j;
  }
  std::sort(m_Opaque.begin(), m_Opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    if (a.merged != b.merged) return a.merged < b.merged;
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
  m_StillCasters.clear();
  m_StillCastersMet = 0;
  m_StillCastersChanged = false;
  m_Candidates.clear();
  m_CastCandidates.clear();
  ++m_ViewSerial;
  m_Transparent.clear();
  m_Particles.clear();
  const uint32_t bit = 1u << camIndex;
  Frustum shadowFrustum = Frustum::FromMatrix(v.sun.shadowViewProj);
  for (Renderer* rd : m_Renderers) {
    if (!rd) continue;
    if (const Renderer::Park& park = rd->Parking(); park.anchor) {
      // Parked: far from every view and from the shadow map's region, judged by where its
      // root is now. The world and bounds it keeps are those it was parked with, so nothing
      // is drawn or cast from them; and once its root has moved it is no longer still.
      if (park.chainEpoch != SceneTree::ChainEpoch() || park.anchor->ChangeCount() != park.anchorChanges) ForgetStill(*rd);
      continue;
    }
    if (auto* mr = dynamic_cast<MeshRenderer*>(rd)) {
      const Mesh* mesh = mr->GetMesh().get();
      if (!mesh) {
        LeaveBatch(*rd);
        continue;
      }
      const Material* mat = mr->SharedMaterial().get();
      DrawItem item{mesh, mat, mr->World(), mat->color * mr->GetColor(), 0.0f};
      const bool still = UpdateStill(*rd, mesh, mat, item.tint);
      if (still && InBatch(*rd) && m_Batches[rd->Still().batch].castsShadows != mr->CastShadows()) {
        LeaveBatch(*rd);  // its batch casts as it did
        ++m_StillChanges;
      }
      if (rd->CameraMask() & bit) {
        item.depth = Vector3::Dot(rd->WorldBounds().Center() - v.position, v.forward);
        item.order = item.depth + rd->WorldBounds().Extents().Magnitude();
        if (mat->IsTransparent()) {
          m_Transparent.push_back(item);
        } else if (still && InBatch(*rd)) {
          m_Candidates.push_back({item, rd->Still().batch});
          m_BatchSeen[rd->Still().batch] = m_ViewSerial;
        } else {
          m_Opaque.push_back(item);
        }
      }
      if (v.sun.shadows && mr->CastShadows() && !mat->IsTransparent() && shadowFrustum.Intersects(rd->WorldBounds())) {
        if (still) {
          MeetStillCaster(*rd, mesh);
          if (InBatch(*rd) && m_Batches[rd->Still().batch].castsShadows) {
            m_CastCandidates.push_back({item, rd->Still().batch});
            m_BatchCastSeen[rd->Still().batch] = m_ViewSerial;
          } else {
            m_StillCasters.push_back(item);
          }
        } else {
          m_Casters.push_back(item);
        }
      }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(rd)) {
      if (!(rd->CameraMask() & bit)) continue;
      for (int i = 0; i < ps->ParticleCount(); ++i) {
        const auto& p = ps->Particles()[i];
        ParticleQuad q{p.position, ps->SizeOf(p), ps->ColorOf(p), Vector3::Dot(p.position - v.position, v.forward)};
        if (q.color.a > 0.003f && q.size > 0.0f) m_Particles.push_back(q);
      }
    }
  }
  // A batch seen by this camera is drawn whole; the seen members of a broken one, one by one.
  for (const Candidate& c : m_Candidates)
    if (m_BatchBroken[c.batch]) m_Opaque.push_back(c.item);
  for (size_t b = 0; b < m_Batches.size(); ++b) {
    if (m_BatchSeen[b] != m_ViewSerial || m_BatchBroken[b]) continue;
    const MergedBatch& batch = m_Batches[b];
    DrawItem item{batch.members.front().mesh, batch.members.front().material, Matrix4::Identity(), Color::White(), 0.0f};
    item.depth = Vector3::Dot(batch.bounds.Center() - v.position, v.forward);
    item.order = item.depth + batch.bounds.Extents().Magnitude();
    item.merged = &batch;
    m_Opaque.push_back(item);
  }
  // Likewise for the still casters: a batch one of whose members casts into the map casts whole.
  for (const Candidate& c : m_CastCandidates)
    if (m_BatchBroken[c.batch]) m_StillCasters.push_back(c.item);
  for (size_t b = 0; b < m_Batches.size(); ++b) {
    if (m_BatchCastSeen[b] != m_ViewSerial || m_BatchBroken[b]) continue;
    const MergedBatch& batch = m_Batches[b];
    DrawItem item{batch.members.front().mesh, batch.members.front().material, Matrix4::Identity(), Color::White(), 0.0f};
    item.merged = &batch;
    m_StillCasters.push_back(item);
  }
  if (m_StillCastersMet != m_LastStillCasters.size()) {
    m_LastStillCasters.resize(m_StillCastersMet);
    m_StillCastersChanged = true;
  }
  if (m_StillCastersChanged) ++m_StillCastersRevision;
  SortOpaque();
  auto byMesh = [](const DrawItem& a, const DrawItem& b) { return a.mesh != b.mesh ? a.mesh < b.mesh : a.merged < b.merged; };
  std::sort(m_Casters.begin(), m_Casters.end(), byMesh);
  std::sort(m_StillCasters.begin(), m_StillCasters.end(), byMesh);
  std::sort(m_Transparent.begin(), m_Transparent.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  std::sort(m_Particles.begin(), m_Particles.end(), [](const ParticleQuad& a, const ParticleQuad& b) { return a.depth > b.depth; });
  v.opaque = &m_Opaque;
  v.casters = &m_Casters;
  v.stillCasters = &m_StillCasters;
  v.stillCastersRevision = m_StillCastersRevision;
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
    // For the next frame: renderers turned still or started to move in this one.
    if (m_StillChanges != m_BatchesBuiltAt) RebuildBatches();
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
