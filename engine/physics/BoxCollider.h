#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  /// Local space, unscaled.
  const Vector3& Center() const { return m_Center; }
  void SetCenter(const Vector3& c) { m_Center = c; ShapeChanged(); }
  /// Full size along local x, y, z, unscaled.
  const Vector3& Size() const { return m_Size; }
  void SetSize(const Vector3& s) { m_Size = s; ShapeChanged(); }

  ColliderShapeDesc ShapeDesc() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vector3 m_Center;
  Vector3 m_Size = Vector3::One();
};

}  // namespace engine
