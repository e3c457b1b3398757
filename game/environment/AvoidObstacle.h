#pragma once
// Marks an obstacle of the avoid course; its direct children are the way-points that
// lead around it, in child order. The avoid-course bots read them.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Quillmarch::Environment {

class AvoidObstacle final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> posList;

  void Awake() override { GetAvoidPos(); }
  /// Appends each direct child to posList, in child order.
  void GetAvoidPos();
};

}  // namespace Quillmarch::Environment
