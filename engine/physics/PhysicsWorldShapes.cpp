// Bullet shapes from the colliders' descriptions, scaled by their transforms.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A capsule whose lower part is buried in the ground: it collides as the whole capsule, but
// its bounds cover only what stands above the cut, so the broadphase pairs nothing with the
// part under the floor. A dune is the cap of a sphere several times wider than the cap:
// uncut, every character within the sphere's width would pair with it.
ATTRIBUTE_ALIGNED16(class) BuriedCapsuleShape final : public btCapsuleShape {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  /// `cut` is measured along `axis` from the capsule's centre.
  BuriedCapsuleShape(int axis, btScalar radius, btScalar cylinder, btScalar cut) : m_Cut(cut) {
    m_collisionMargin = radius;
    m_upAxis = axis;
    m_implicitShapeDimensions.setValue(radius, radius, radius);
    m_implicitShapeDimensions[axis] = btScalar(0.5) * cylinder;
  }
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    const btScalar r = getRadius(), half = getHalfHeight(), top = half + r;
    const btScalar cut = btClamped(m_Cut, -top, top);
    // Across the axis, what stands above the cut reaches the radius, or less when the cut
    // lies in the upper cap.
    const btScalar intoCap = cut - half;
    const btScalar across = intoCap <= 0 ? r : btSqrt(btMax(r * r - intoCap * intoCap, btScalar(0)));
    btVector3 centre(0, 0, 0), halfExtents(across, across, across);
    centre[m_upAxis] = btScalar(0.5) * (cut + top);
    halfExtents[m_upAxis] = btScalar(0.5) * (top - cut);
    const btMatrix3x3 absBasis = t.getBasis().absolute();
    const btVector3 extent = halfExtents.dot3(absBasis[0], absBasis[1], absBasis[2]);
    aabbMin = t(centre) - extent;
    aabbMax = t(centre) + extent;
  }

 private:
  btScalar m_Cut;
};

}  // namespace

void PhysicsWorld::Impl::BuildShape(ColliderState& c, const Vector3& lossyScale) {
  ColliderShapeDesc d = c.owner->ShapeDesc();
  Vector3 s = Abs(lossyScale);
  c.meshArray.reset();
  c.centerOffset.setIdentity();
  c.centerOffset.setOrigin(ToBt(Vector3::Scale(d.center, lossyScale)));
  bool onBody = c.body != nullptr;  // Bullet collides no triangle mesh with another: bodies get hulls
  switch (d.kind) {
    case ColliderShapeDesc::Kind::Box: {
      Vector3 half = Vector3::Scale(Abs(d.size), s) * 0.5f;
      half = Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f});
      c.shape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ColliderShapeDesc::Kind::Sphere: {
      float r = std::fabs(d.radius) * std::max({s.x, s.y, s.z});
      c.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case ColliderShapeDesc::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float radial = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(std::fabs(d.radius) * radial, 1e-4f);
      float h = std::fabs(d.height) * s[axis];
      float cyl = std::max(h - 2.0f * r, 0.0f);
      // A cut under a mirrored axis would bury the top: such a capsule keeps its whole bounds.
      const float cut = (d.buriedBelow - d.center[axis]) * lossyScale[axis];
      if (d.buriedBelow > std::numeric_limits<float>::lowest() && lossyScale[axis] > 0 && cut > -(0.5f * cyl + r))
        c.shape = std::make_unique<BuriedCapsuleShape>(axis, r, cyl, cut);
      else if (axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case ColliderShapeDesc::Kind::Mesh:
    case ColliderShapeDesc::Kind::ConvexMesh: {
      const auto* verts = d.vertices;
      const auto* idx = d.indices;
      bool convex = d.kind == ColliderShapeDesc::Kind::ConvexMesh || onBody;
      bool hasTriangles = idx && idx->size() >= 3 && verts && !verts->empty();
      if (!verts || verts->empty()) {
        Log::Warning(fmt::format("MeshCollider on \"{}\" has no vertices; it collides as a point",
                                 c.owner->GetGameObject().Name()));
        c.shape = std::make_unique<btSphereShape>(1e-3f);
        break;
      }
      if (convex || !hasTriangles) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : *verts) hull->addPoint(ToBt(Vector3::Scale(v, lossyScale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        c.shape = std::move(hull);
        break;
      }
      c.meshVerts.clear();
      c.meshVerts.reserve(verts->size() * 3);
      for (const Vector3& v : *verts) {
        Vector3 w = Vector3::Scale(v, lossyScale);
        c.meshVerts.insert(c.meshVerts.end(), {w.x, w.y, w.z});
      }
      c.meshIndices.clear();
      int n = static_cast<int>(verts->size());
      for (size_t i = 0; i + 2 < idx->size(); i += 3) {
        int i0 = (*idx)[i], i1 = (*idx)[i + 1], i2 = (*idx)[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        c.meshIndices.insert(c.meshIndices.end(), {i0, i1, i2});
      }
      if (c.meshIndices.size() != (idx->size() / 3) * 3)
        Log::Warning(fmt::format("MeshCollider on \"{}\": triangles with indices out of range were skipped",
                                 c.owner->GetGameObject().Name()));
      if (c.meshIndices.empty()) {
        c.shape = std::make_unique<btSphereShape>(1e-3f);
        break;
      }
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)), n,
          c.meshVerts.data(), static_cast<int>(3 * sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      break;
    }
  }
}

}  // namespace engine
