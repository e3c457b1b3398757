/*
 * Registers the sphere collider as a component, describes its shape with the centre and radius as
 * stored, and visits both after the base collider's fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(SphereCollider);

ColliderShapeDesc SphereCollider::ShapeDesc() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeDesc::Kind::Sphere;
  d.center = m_Center;
  d.radius = m_Radius;
  return d;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v("center", m_Center);
  v("radius", m_Radius);
}

}  // namespace engine
