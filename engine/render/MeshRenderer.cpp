#include "engine/render/MeshRenderer.h"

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
  ResolveMaterials();
}

void MeshRenderer::SetMesh(const std::string& name) {
  m_MeshName = name;
  m_Mesh = Mesh::Get(name);
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
  m_MeshName = mesh ? mesh->Name() : std::string();
  m_Mesh = std::move(mesh);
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

}  // namespace engine
