#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(FieldVisitor& v) {
  v("mesh", m_MeshName);
  v("materials", m_MaterialNames);
  v("castShadows", m_CastShadows);
  v("color", m_Color);
}

void MeshRenderer::Awake() {
  // Fields arrive between construction and Awake (scene files, templates, copies).
  if (!m_MeshName.empty() && (!m_Mesh || m_Mesh->Name() != m_MeshName)) m_Mesh = Mesh::Get(m_MeshName);
  Unpark();
  ResolveMaterials();
}

void MeshRenderer::SetMesh(const std::string& name) {
  m_MeshName = name;
  m_Mesh = Mesh::Get(name);
  Unpark();
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
  m_MeshName = mesh ? mesh->Name() : std::string();
  m_Mesh = std::move(mesh);
  Unpark();
}

void MeshRenderer::ResolveMaterials() {
  m_Materials.clear();
  for (const std::string& name : m_MaterialNames) {
    MaterialPtr m = Material::Resolve(name);
    if (!m)
      Log::Warning(fmt::format("object \"{}\" (MeshRenderer): material \"{}\" not available; drawn white", Name(), name));
    m_Materials.push_back(m);
  }
}

const MaterialPtr& MeshRenderer::SharedMaterial() const {
  static const MaterialPtr white = [] {
    auto m = std::make_shared<Material>();
    m->name = "default white";
    return MaterialPtr(m);
  }();
  if (!m_Materials.empty() && m_Materials.front()) return m_Materials.front();
  return white;
}

void MeshRenderer::SetMaterials(const std::vector<MaterialPtr>& materials) {
  m_Materials = materials;
  m_MaterialNames.clear();
  for (auto& m : materials) m_MaterialNames.push_back(m ? m->name : std::string("#ffffff"));
}

void MeshRenderer::SetMaterial(const MaterialPtr& material) {
  if (!material) return;
  // Swapping the one material of a renderer (a tile wearing, a flash) reuses the lists.
  if (m_Materials.size() == 1 && m_MaterialNames.size() == 1) {
    m_Materials[0] = material;
    m_MaterialNames[0] = material->name;
    return;
  }
  SetMaterials({material});
}

bool MeshRenderer::UpdateWorldBounds() {
  if (!m_Mesh) return false;
  const Transform& t = GetGameObject().GetTransform();
  const Matrix4& world = t.LocalToWorldMatrix();
  if (m_BoundsMesh == m_Mesh.get() && m_BoundsStamp == t.WorldVersion()) return true;
  m_BoundsMesh = m_Mesh.get();
  m_BoundsStamp = t.WorldVersion();
  m_World = world;
  m_WorldBounds = m_Mesh->LocalBounds().Transformed(m_World);
  return true;
}

float MeshRenderer::ReachFrom(const Vector3& anchor) const {
  if (!m_Mesh || m_BoundsMesh != m_Mesh.get()) return -1.0f;
  // The box is the mesh's local box through m_World: its centre keeps its distance from
  // the anchor under any turn of the chain above, and the world box around it reaches at
  // most |L| |e| along any direction (L: m_World's 3 x 3 part, |L| its Frobenius norm,
  // which a turn leaves alone; e: the local half-size).
  const Vector3 e = m_Mesh->LocalBounds().Extents();
  const float* m = m_World.m;
  float frob = 0.0f;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) frob += m[c * 4 + r] * m[c * 4 + r];
  return (m_WorldBounds.Center() - anchor).Magnitude() + std::sqrt(frob) * e.Magnitude();
}

}  // namespace engine
