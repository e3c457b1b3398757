#pragma once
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

  ColliderShapeDesc ShapeDesc() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
  float m_Height = 2.0f;
  int m_Direction = 1;
};

}  // namespace engine
