#pragma once
// A floor tile that wears down visibly each time a bot lands on it and, when its kind
// allows, finally drops away and is removed 5 s later. The player does not wear it.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/environment/FallTrapItem.h"

namespace Quillmarch::Environment {

class FallBlock : public engine::Component {
 public:
  /// Seconds from the release until the tile's object is destroyed.
  static constexpr float kDestroyDelay = 5.0f;

  /// Resource path of the tile's kind (a FallTrapItem asset), set with the scene.
  std::string trapConfigPath;
  std::shared_ptr<const FallTrapItem> trapConfig;
  /// Hits left before the tile is released.
  int destroyCount = 0;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// One wear step: the next worn look, or the release once none is left.
  void UpdateTrap();
  /// Frees the tile's body to fall and schedules its removal.
  virtual void DestroyTrap();

 protected:
  engine::Ref<engine::MeshRenderer> mr;
};

}  // namespace Quillmarch::Environment
