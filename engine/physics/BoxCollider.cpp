/*
 * Hands out its centre and size as a box shape description and exposes both as reflected fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(BoxCollider);

ColliderShapeDesc BoxCollider::ShapeDesc() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeDesc::Kind::Box;
  d.center = m_Center;
  d.size = m_Size;
  return d;
}

void BoxCollider::Reflect(FieldVisitor& v) {
  // The base collider's fields are visited first.
  Collider::Reflect(v);
  v("center", m_Center);
  v("size", m_Size);
}

}  // namespace engine
