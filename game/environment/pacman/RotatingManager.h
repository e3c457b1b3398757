#pragma once
// One shared spin clock for a group of peas, so that every visible pea of the group
// shows the same angle.
#include "engine/arch/Bindable.h"
#include "engine/scene/Component.h"

namespace Quillmarch::Environment {

class RotatingManager final : public engine::Component {
 public:
  /// Degrees per second of game time.
  float rotationSpeed = 100.0f;
  /// Degrees about the world vertical; in [0, 360) after each frame.
  engine::Bindable<float> currentRotation{0.0f};

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
};

}  // namespace Quillmarch::Environment
