/*
 * Packs a capsule's fields into the shape description that the physics world scales and places,
 * and passes the same fields to a visitor under fixed names.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(CapsuleCollider);

ColliderShapeDesc CapsuleCollider::ShapeDesc() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeDesc::Kind::Capsule;
  d.center = m_Center;
  d.radius = m_Radius;
  d.height = m_Height;
  d.direction = m_Direction;
  d.buriedBelow = m_BuriedBelow;
  if (m_Direction < 0 || m_Direction > 2) {
    Log::Warning(fmt::format("CapsuleCollider on \"{}\": direction {} is not 0, 1 or 2; using 1 (y)",
                             GetGameObject().Name(), m_Direction));
    // Only the description is corrected: with m_Direction at 3, Direction() still returns 3 and
    // every call here warns again.
    d.direction = 1;
  }
  return d;
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v("center", m_Center);
  v("radius", m_Radius);
  v("height", m_Height);
  v("direction", m_Direction);
  v("buriedBelow", m_BuriedBelow);
}

}  // namespace engine
