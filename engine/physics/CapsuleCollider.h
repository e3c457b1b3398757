#pragma once
#include <limits>

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  const Vector3& Center() const { return m_Center; }
  void SetCenter(const Vector3& c) { m_Center = c; ShapeChanged(); }
  float Radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; ShapeChanged(); }
  /// Total height along the axis, caps included (never less than twice the radius).
  float Height() const { return m_Height; }
  void SetHeight(float h) { m_Height = h; ShapeChanged(); }
  /// Axis: 0 = x, 1 = y, 2 = z.
  int Direction() const { return m_Direction; }
  void SetDirection(int d) { m_Direction = d; ShapeChanged(); }
  /// The local height along the axis below which the capsule is buried in the ground (a
  /// dune's sphere standing out of the floor): nothing meets that part, so the capsule's
  /// bounds leave it out and the broadphase pairs nothing with it. The lowest float (the
  /// default) buries none of it.
  float BuriedBelow() const { return m_BuriedBelow; }
  void SetBuriedBelow(float h) { m_BuriedBelow = h; ShapeChanged(); }

  ColliderShapeDesc ShapeDesc() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
  float m_Height = 2.0f;
  int m_Direction = 1;
  float m_BuriedBelow = std::numeric_limits<float>::lowest();
};

}  // namespace engine
