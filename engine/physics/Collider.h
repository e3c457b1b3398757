#pragma once
// Collider: the shape of an object for physics. A collider whose object and ancestors
// carry no (enabled) Rigidbody is static; otherwise it is part of the nearest such body
// (a child collider of a body makes a compound). The transform's lossy scale scales the
// shape. A trigger takes part in no contact response and reports OnTrigger* instead of
// OnCollision*.
//
// Disabling a collider (or deactivating or destroying its object) takes it out of the
// world and sends the exits of every pair it was in (see PhysicsWorld.h).
//
// Friction and bounciness combine by product with the other side's (1 x 0.5 = 0.5). A
// body with several colliders uses its first solid collider's friction and bounciness.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

namespace detail {
struct ColliderState;
}

/// The engine's description of a collider's shape, in the collider's local space, unscaled.
struct ColliderShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh, ConvexMesh };
  Kind kind = Kind::Box;
  Vector3 center;                     ///< local offset of the shape
  Vector3 size = Vector3::One();      ///< box: full size
  float radius = 0.5f;                ///< sphere, capsule
  float height = 2.0f;                ///< capsule: total height, caps included
  int direction = 1;                  ///< capsule axis: 0 = x, 1 = y, 2 = z
  /// Capsule: the local height along its axis below which it is buried (nothing ever meets
  /// it there), so its bounds start there; the lowest float when none of it is.
  float buriedBelow = std::numeric_limits<float>::lowest();
  const std::vector<Vector3>* vertices = nullptr;  ///< mesh: local vertices (owned by the collider)
  const std::vector<int>* indices = nullptr;       ///< mesh: three per triangle
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool trigger);
  /// 0..1 (1 = full grip), combined by product with the other side's.
  float Friction() const { return m_Friction; }
  void SetFriction(float friction);
  /// 0..1 restitution, combined by product with the other side's.
  float Bounciness() const { return m_Bounciness; }
  void SetBounciness(float bounciness);

  /// The body this collider is part of, or null when it is static or not in the world.
  Rigidbody* AttachedRigidbody() const;
  /// World-space bounding box of the shape as the physics world last saw it; false when not in the world.
  bool GetBounds(Vector3& min, Vector3& max) const;

  /// The shape in local space; the physics world scales and places it.
  virtual ColliderShapeDesc ShapeDesc() const = 0;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- engine-internal
  detail::ColliderState* PhysicsState() const { return m_State; }
  void SetPhysicsState(detail::ColliderState* s) { m_State = s; }

 protected:
  /// Subclasses call this when a shape field changes so the world rebuilds the shape.
  void ShapeChanged();

 private:
  bool m_IsTrigger = false;
  float m_Friction = 0.6f;
  float m_Bounciness = 0.0f;
  detail::ColliderState* m_State = nullptr;
};

}  // namespace engine
