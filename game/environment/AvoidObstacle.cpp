/*
 * Gathers way-points in child order as the component wakes, and exposes the two hop settings.
 */
#include "game/environment/AvoidObstacle.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(AvoidObstacle);

void AvoidObstacle::Reflect(engine::FieldVisitor& v) {
  v("hopOver", hopOver);
  v("barHalfDepth", barHalfDepth);
}

// Appends without clearing, so a second call would list the children twice.
void AvoidObstacle::GetAvoidPos() {
  engine::Transform& t = GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) posList.emplace_back(t.GetChild(i));
}

}  // namespace Quillmarch::Environment
