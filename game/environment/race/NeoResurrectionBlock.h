#pragma once
// A course checkpoint: a trigger volume with a child "ResurrectionPos". The player and
// the race and ice bots that pass through it are revived there after a fall from now on.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Environment {

class NeoResurrectionBlock final : public engine::Component {
 public:
  engine::Ref<engine::Transform> m_ResurrectionTrans;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Quillmarch::Environment
