/*
 * Holds a triangle mesh for collision, given as vertex and index lists or as the name of a shape
 * that ProceduralMesh() generates. Both routes fill the same two vectors and then call
 * ShapeChanged(). ShapeDesc() hands out pointers to those vectors, not copies.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  m_Vertices = std::move(vertices);
  m_Indices = std::move(indices);
  // The new lists do not come from a named shape, so the old name must not be reflected beside
  // them.
  m_Mesh.clear();
  ShapeChanged();
}

bool MeshCollider::SetMeshName(const std::string& name) {
  std::vector<Vector3> v;
  std::vector<int> i;
  // Built into locals, so an unknown name leaves the current mesh and its name as they were.
  if (!ProceduralMesh(name, v, i)) {
    Log::Warning(fmt::format("MeshCollider on \"{}\": unknown mesh \"{}\" (known: Cube, Quad, Plane, HexPrism)",
                             GetGameObject().Name(), name));
    return false;
  }
  m_Vertices = std::move(v);
  m_Indices = std::move(i);
  m_Mesh = name;
  ShapeChanged();
  return true;
}

// Listed vertices win: a name beside them generates nothing here.
void MeshCollider::Awake() {
  // A scene file may name a procedural mesh instead of listing vertices.
  if (!m_Mesh.empty() && m_Vertices.empty()) SetMeshName(std::string(m_Mesh));
}

ColliderShapeDesc MeshCollider::ShapeDesc() const {
  ColliderShapeDesc d;
  d.kind = m_Convex ? ColliderShapeDesc::Kind::ConvexMesh : ColliderShapeDesc::Kind::Mesh;
  d.vertices = &m_Vertices;
  d.indices = &m_Indices;
  return d;
}

void MeshCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v("vertices", m_Vertices);
  v("indices", m_Indices);
  v("mesh", m_Mesh);
  v("convex", m_Convex);
}

bool MeshCollider::ProceduralMesh(const std::string& name, std::vector<Vector3>& v, std::vector<int>& idx) {
  v.clear();
  idx.clear();
  // Two triangles sharing the a-c diagonal. Corners are ordered so that (b - a) x (c - a) points
  // out of the face.
  auto quad = [&](int a, int b, int c, int d) { idx.insert(idx.end(), {a, b, c, a, c, d}); };
  if (name == "Cube") {
    // The bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    quad(0, 2, 3, 1);
    quad(4, 5, 7, 6);
    quad(0, 1, 5, 4);
    quad(2, 6, 7, 3);
    quad(0, 4, 6, 2);
    quad(1, 3, 7, 5);
    return true;
  }
  if (name == "Quad" || name == "Plane") {
    // A quad is 1 x 1 facing -z; a plane is 10 x 10 facing +y.
    float h = name == "Quad" ? 0.5f : 5.0f;
    if (name == "Quad")
      v = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    else
      v = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    quad(0, 3, 2, 1);
    return true;
  }
  if (name == "HexPrism") {
    // Pointy side along x, circumradius 1, height 1 from y = -0.5 to 0.5.
    for (int ring = 0; ring < 2; ++ring) {
      float y = ring == 0 ? -0.5f : 0.5f;
      v.push_back({0, y, 0});
      for (int k = 0; k < 6; ++k) {
        float a = static_cast<float>(k) * 3.14159265f / 3.0f;
        v.push_back({std::cos(a), y, std::sin(a)});
      }
    }
    for (int k = 0; k < 6; ++k) {
      // Centres are 0 and 7, rims 1 to 6 and 8 to 13; at k = 5, b wraps to 1 and closes the ring.
      int a = 1 + k, b = 1 + (k + 1) % 6;
      idx.insert(idx.end(), {0, a, b});          // bottom
      idx.insert(idx.end(), {7, 7 + b, 7 + a});  // top
      quad(a, a + 7, b + 7, b);                  // side
    }
    return true;
  }
  return false;
}

}  // namespace engine
