#pragma once
// A hazard block of the pea arenas: its sensor reports what touches it, and the player
// touching it is eliminated. It stays through the end of the game; a touch after the
// ending reaches a controller that ignores a second ending.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class NeoColliderCheck;

namespace engine {
class Collider;
}

namespace Quillmarch {

class GameSceneController;

class Pea_GameOverCheck final : public engine::Component {
 public:
  /// The level controller (set with the scene; the scene's own one when left empty).
  engine::Ref<GameSceneController> gamePlayController;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  const std::vector<std::string>& PassOrder() const { return m_PassOrder; }

 private:
  void OnEnter(engine::Collider& other);

  engine::Ref<NeoColliderCheck> m_ColliderCheck;
  std::vector<std::string> m_PassOrder;
};

}  // namespace Quillmarch
