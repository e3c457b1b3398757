#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  const Vector3& Center() const { return m_Center; }
  void SetCenter(const Vector3& c) { m_Center = c; ShapeChanged(); }
  /// Metres before scaling (the largest axis of the lossy scale applies).
  float Radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; ShapeChanged(); }

  ColliderShapeDesc ShapeDesc() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
};

}  // namespace engine
