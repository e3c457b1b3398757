#pragma once
// Marks an obstacle of the avoid course; its direct children are the way-points that
// lead around it, in child order. The avoid-course bots read them. A low sweeping bar's
// warning volume is marked hopOver: the bots hop over the bar as it reaches them.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Quillmarch::Environment {

class AvoidObstacle final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> posList;
  /// The bots hop over this obstacle as it comes, rather than only stepping aside. The
  /// obstacle is then a bar lying along this object's local x axis through its origin.
  bool hopOver = false;
  /// Half the bar's depth along the local z axis, metres (hopOver only).
  float barHalfDepth = 0.2f;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override { GetAvoidPos(); }
  /// Appends each direct child to posList, in child order.
  void GetAvoidPos();
};

}  // namespace Quillmarch::Environment
