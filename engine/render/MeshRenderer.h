#pragma once
// Draws a named mesh with a list of materials. Scene fields:
//   { "type": "MeshRenderer", "mesh": "RoundedBox", "materials": ["Materials/Red"],
//     "castShadows": true, "color": "#ffffff" }
// A material entry is a resource path or an inline colour "#rrggbb[aa]". The meshes are
// single-part, so the first material colours the whole mesh; the rest are kept (and
// copied with the object) for skins that name several.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  const MeshPtr& GetMesh() const { return m_Mesh; }
  /// By name (see Mesh); an unknown name warns and draws nothing.
  void SetMesh(const std::string& name);
  void SetMesh(MeshPtr mesh);

  const std::vector<MaterialPtr>& Materials() const { return m_Materials; }
  /// The first material (what the mesh is drawn with); a white lit one when none is set.
  const MaterialPtr& SharedMaterial() const;
  void SetMaterials(const std::vector<MaterialPtr>& materials);
  /// Replaces the list by [material]; null is ignored.
  void SetMaterial(const MaterialPtr& material);

  /// Per-renderer tint multiplied with the material colour (wearing tiles, flashes).
  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& c) { m_Color = c; }
  bool CastShadows() const { return m_CastShadows; }
  void SetCastShadows(bool on) { m_CastShadows = on; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  bool UpdateWorldBounds() override;
  float ReachFrom(const Vector3& anchor) const override;

 private:
  void ResolveMaterials();
  std::string m_MeshName;
  std::vector<std::string> m_MaterialNames;
  bool m_CastShadows = true;
  Color m_Color = Color::White();
  MeshPtr m_Mesh;
  std::vector<MaterialPtr> m_Materials;
  // The transform's world version the bounds were last computed for: most renderers of a
  // level never move, and their bounds are then kept rather than recomputed every frame.
  const Mesh* m_BoundsMesh = nullptr;
  uint64_t m_BoundsStamp = 0;
};

}  // namespace engine
