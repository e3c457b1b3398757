#pragma once
// Rigidbody: makes its object (and the colliders on it and below it) a simulated body.
// Dynamic bodies move under gravity, forces and contacts and write their pose back to
// the transform after each fixed step. Kinematic bodies are moved through their
// transform (or MovePosition/MoveRotation, which set it); the world derives their
// velocity from the step's motion, so they push dynamic bodies out of the way.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct BodyState;
}

/// Locks per world axis, combined as flags. The values are the ones level files from common
/// engines use (FreezeRotation = 112, FreezeAll = 126), so a scene file writes them as numbers.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints a, RigidbodyConstraints b) { return (static_cast<int>(a) & static_cast<int>(b)) != 0; }

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  /// Kilograms (> 0).
  float Mass() const { return m_Mass; }
  void SetMass(float mass);
  /// Linear drag, 1/s: each step the velocity is divided by (1 + drag x dt).
  float Drag() const { return m_Drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return m_AngularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return m_UseGravity; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return m_IsKinematic; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints Constraints() const { return m_Constraints; }
  void SetConstraints(RigidbodyConstraints c);

  /// World space, m/s.
  Vector3 Velocity() const;
  void SetVelocity(const Vector3& v);
  /// World space, radians per second.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  /// `force` in world space; see ForceMode for units.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// `torque` in world space: N*m for Force, N*m*s for Impulse, rad/s^2 or rad/s for the others.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  /// World pose of the body (its transform's, which the world keeps in step).
  Vector3 Position() const;
  Quaternion Rotation() const;
  /// Kinematic: moves to the world position over the next fixed step (contacts are pushed).
  /// Dynamic: teleports at the next step.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- engine-internal: values kept while the body is not in the world
  detail::BodyState* PhysicsState() const { return m_State; }
  void SetPhysicsState(detail::BodyState* s) { m_State = s; }
  Vector3 PendingVelocity() const { return m_Velocity; }
  Vector3 PendingAngularVelocity() const { return m_AngularVelocity; }
  void StoreVelocities(const Vector3& v, const Vector3& w) { m_Velocity = v; m_AngularVelocity = w; }

 private:
  void PropertiesChanged();

  float m_Mass = 1.0f;
  float m_Drag = 0.0f;
  float m_AngularDrag = 0.05f;
  bool m_UseGravity = true;
  bool m_IsKinematic = false;
  RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
  Vector3 m_Velocity;
  Vector3 m_AngularVelocity;
  detail::BodyState* m_State = nullptr;
};

}  // namespace engine
