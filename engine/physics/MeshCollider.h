#pragma once
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A triangle mesh: explicit `vertices`/`indices`, or a procedural mesh by name ("Cube",
/// "Quad", "Plane", "HexPrism"). Static bodies collide with the triangles; on a body (or
/// with `convex`) it collides as the convex hull of the vertices.
class MeshCollider final : public Collider {
 public:
  const std::vector<Vector3>& Vertices() const { return m_Vertices; }
  const std::vector<int>& Indices() const { return m_Indices; }
  /// Local-space vertices and three indices per triangle.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  /// Fills the mesh from a procedural shape name; false (and a warning) when unknown.
  bool SetMeshName(const std::string& name);
  const std::string& MeshName() const { return m_Mesh; }
  bool Convex() const { return m_Convex; }
  void SetConvex(bool convex) { m_Convex = convex; ShapeChanged(); }

  ColliderShapeDesc ShapeDesc() const override;
  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  /// Builds a procedural mesh by name; false when the name is unknown.
  static bool ProceduralMesh(const std::string& name, std::vector<Vector3>& vertices, std::vector<int>& indices);

 private:
  std::vector<Vector3> m_Vertices;
  std::vector<int> m_Indices;
  std::string m_Mesh;
  bool m_Convex = false;
};

}  // namespace engine
