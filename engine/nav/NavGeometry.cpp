/*
 * Turns a scene's colliders into one list of world-space triangles for the bake. AddScene walks
 * the object tree through Collect, which picks the colliders and decides whether each is walkable,
 * and AddCollider breaks each shape into vertices and triangles. Everything is appended to the
 * same three arrays, with indices counted from their start, so several scenes or colliders can be
 * added in turn; only Clear empties them. Hash then reads the arrays in order, so the same shapes
 * added in another order generally hash differently.
 */
#include "engine/nav/NavGeometry.h"

#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Segments around and rings per cap of the hull that stands in for spheres and capsules.
constexpr int kSegments = 8;
constexpr int kCapRings = 2;

// An enabled Rigidbody on the object or on any ancestor makes the collider a moving one, which is
// left out of the bake.
bool IsStatic(const Collider& c) {
  for (const GameObject* g = &c.GetGameObject(); g; g = g->Parent())
    if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->Enabled()) return false;
  return true;
}

void Collect(const GameObject& go, const NavMeshBuildSettings& s, NavGeometry& out) {
  // Returning here skips the whole branch, children included.
  if (!go.ActiveInHierarchy()) return;
  for (auto& comp : go.Components()) {
    auto* col = dynamic_cast<Collider*>(comp.get());
    if (!col || !col->Enabled() || col->IsTrigger() || !IsStatic(*col)) continue;
    int layer = go.Layer();
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. A collider on such a layer still goes in, as an obstacle.
    bool walk = layer >= 0 && layer < 32 && (s.walkableLayers & (1u << layer)) != 0;
    out.AddCollider(*col, walk);
  }
  for (auto& ch : go.Children()) Collect(*ch, s, out);
}

}  // namespace

void NavGeometry::Clear() {
  vertices.clear();
  triangles.clear();
  walkable.clear();
}

void NavGeometry::AddScene(const Scene& scene, const NavMeshBuildSettings& settings) {
  for (auto& root : scene.Roots()) Collect(*root, settings, *this);
}

// Returns the new vertex's index over the whole array, not within the current collider.
int NavGeometry::AddVertex(const Vector3& v) {
  vertices.insert(vertices.end(), {v.x, v.y, v.z});
  return static_cast<int>(vertices.size() / 3) - 1;
}

// Adds three indices and one flag together, which keeps walkable[i] the flag of triangle i.
void NavGeometry::AddTriangle(int a, int b, int c, bool walk) {
  triangles.insert(triangles.end(), {a, b, c});
  walkable.push_back(walk ? 1 : 0);
}

void NavGeometry::AddCollider(const Collider& collider, bool walkableSurface) {
  const Transform& t = collider.GetTransform();
  ColliderShapeDesc d = collider.ShapeDesc();
  // Reads back vertices already added, so a shape's vertices must go in before the triangles that
  // use them. It returns a copy, which stays good when the array grows.
  auto at = [&](int i) { return Vector3{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; };
  // Winds a triangle so that its normal points along `outward` (Recast reads the winding
  // to tell floors from ceilings), whatever the transform's handedness.
  auto oriented = [&](int a, int b, int c, const Vector3& outward) {
    // A negative dot product means the normal points inward, and swapping two corners turns it
    // round. A triangle without area has a zero normal and keeps its order.
    Vector3 n = Vector3::Cross(at(b) - at(a), at(c) - at(a));
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    AddTriangle(a, b, c, walkableSurface);
  };
  Vector3 centre = t.TransformPoint(d.center);
  switch (d.kind) {
    case ColliderShapeDesc::Kind::Box: {
      int base = static_cast<int>(vertices.size() / 3);
      for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the side on x, y and z: i = 5 is (+0.5, -0.5, +0.5).
        Vector3 local{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        AddVertex(t.TransformPoint(d.center + Vector3::Scale(local, d.size)));
      }
      // Faces by axis and side: the four corners with that bit fixed.
      for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
          // For axis 1 and side 1 the bit is 2, which picks corners 2, 3, 6 and 7, the top face in
          // local space.
          int bit = 1 << axis;
          int q[4], n = 0;
          for (int i = 0; i < 8; ++i)
            if (((i & bit) != 0) == (side == 1)) q[n++] = base + i;
          // q holds the corners in binary order; 0-1-3-2 walks round the face.
          Vector3 faceCentre = (at(q[0]) + at(q[1]) + at(q[2]) + at(q[3])) * 0.25f;
          Vector3 outward = faceCentre - centre;
          // The two triangles share the diagonal from q[0] to q[3].
          oriented(q[0], q[1], q[3], outward);
          oriented(q[0], q[3], q[2], outward);
        }
      break;
    }
    case ColliderShapeDesc::Kind::Sphere:
    case ColliderShapeDesc::Kind::Capsule: {
      int axis = d.kind == ColliderShapeDesc::Kind::Capsule ? d.direction : 1;
      // A direction outside 0 to 2 falls back to the y axis.
      if (axis < 0 || axis > 2) axis = 1;
      float r = d.radius;
      // Half the length of the straight part, as the height includes both caps: height 2 and
      // radius 0.5 give 0.5. A capsule shorter than its two caps becomes a sphere.
      float half = d.kind == ColliderShapeDesc::Kind::Capsule ? std::max(d.height * 0.5f - r, 0.0f) : 0.0f;
      // Axis frame: u, v around, w along the axis.
      Vector3 w = axis == 0 ? Vector3::Right() : (axis == 1 ? Vector3::Up() : Vector3::Forward());
      Vector3 u = axis == 1 ? Vector3::Right() : Vector3::Up();
      Vector3 v = Vector3::Cross(w, u);
      std::vector<int> ringStart;
      int rings = 2 * kCapRings + 2;  // cap rings plus the two rims of the cylinder
      int bottom = AddVertex(t.TransformPoint(d.center - w * (half + r)));
      for (int k = 0; k < rings; ++k) {
        // k < kCapRings + 1: lower cap (ending at its rim); then the upper cap from its rim.
        bool upper = k > kCapRings;
        int j = upper ? k - kCapRings - 1 : k + 1;          // 1..kCapRings+1 on the way up
        // With two cap rings, k = 0, 1, 2 give -60, -30 and 0 degrees, and k = 3, 4, 5 give 0, 30
        // and 60. The poles at -90 and 90 are the single vertices `bottom` and `top`.
        float phi = upper ? (static_cast<float>(j) / (kCapRings + 1)) * 1.5707963f
                          : -1.5707963f + (static_cast<float>(j) / (kCapRings + 1)) * 1.5707963f;
        float along = (upper ? half : -half) + r * std::sin(phi);
        float around = r * std::cos(phi);
        ringStart.push_back(static_cast<int>(vertices.size() / 3));
        for (int s = 0; s < kSegments; ++s) {
          float a = static_cast<float>(s) * 6.2831853f / kSegments;
          Vector3 local = d.center + w * along + (u * std::cos(a) + v * std::sin(a)) * around;
          AddVertex(t.TransformPoint(local));
        }
      }
      int top = AddVertex(t.TransformPoint(d.center + w * (half + r)));
      for (int s = 0; s < kSegments; ++s) {
        // Wraps the last segment back to the first, so the hull closes without doubled vertices.
        int s1 = (s + 1) % kSegments;
        oriented(bottom, ringStart.front() + s, ringStart.front() + s1, at(ringStart.front() + s) - centre);
        oriented(top, ringStart.back() + s, ringStart.back() + s1, at(ringStart.back() + s) - centre);
        for (size_t k = 0; k + 1 < ringStart.size(); ++k) {
          // The four corners of one patch between neighbouring rings, in order round it; it is
          // split along a to c.
          int a = ringStart[k] + s, b = ringStart[k] + s1, c = ringStart[k + 1] + s1, e = ringStart[k + 1] + s;
          Vector3 out = (at(a) + at(c)) * 0.5f - centre;
          oriented(a, b, c, out);
          oriented(a, c, e, out);
        }
      }
      break;
    }
    case ColliderShapeDesc::Kind::Mesh:
    case ColliderShapeDesc::Kind::ConvexMesh: {
      if (!d.vertices || !d.indices) break;
      int base = static_cast<int>(vertices.size() / 3);
      int n = static_cast<int>(d.vertices->size());
      for (const Vector3& p : *d.vertices) AddVertex(t.TransformPoint(p));
      // Stops before an incomplete triple, so one or two spare indices at the end are ignored.
      for (size_t i = 0; i + 2 < d.indices->size(); i += 3) {
        int a = (*d.indices)[i], b = (*d.indices)[i + 1], c = (*d.indices)[i + 2];
        // Tested before `base` is added: a bad index would otherwise reach another collider's
        // vertices or run past the array. Only that triangle is dropped.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Authored meshes come wound either way: face every triangle up.
        oriented(base + a, base + b, base + c, Vector3::Up());
      }
      break;
    }
  }
}

// The salt changes the starting value, so equal geometry under different salts gets different
// hashes. Array lengths are not mixed in; NavMesh::Bake compares the vertex and triangle array
// sizes beside the hash.
uint64_t NavGeometry::Hash(uint64_t salt) const {
  uint64_t h = 1469598103934665603ull ^ salt;
  auto mix = [&](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  mix(vertices.data(), vertices.size() * sizeof(float));
  mix(triangles.data(), triangles.size() * sizeof(int));
  mix(walkable.data(), walkable.size());
  return h;
}

}  // namespace engine
