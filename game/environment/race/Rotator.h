#pragma once
// A spinning body: turns about its own up axis every physics step through the physics
// engine's kinematic rotation. It has no contact rule; the physics contact does the work.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}

namespace Quillmarch::Environment {

class Rotator final : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  /// Degrees per second about the local up axis.
  float rotateSpeed = 100.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace Quillmarch::Environment
