#pragma once
// A hexagon tile that wears by one step each time a character steps onto it (one step per
// entry into its touch trigger, however long the character stays). Each step shows the
// next worn look of its kind; the step that uses up the last one starts the fall: after
// `waitTime` seconds of real time the face disappears, the removal animation plays, and
// the tile is removed (NavEnvironmentChangeEvent). The tile stays walkable until then.
//
// With N looks in the kind's trapMaterials, step k shows entry N-k; step N starts the
// fall, so entry 0 is never shown by a step (the scene gives the fresh look).
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "game/environment/FallTrapItem.h"

class NeoColliderCheck;
namespace engine {
class MeshRenderer;
}

namespace Quillmarch::Environment::Hexo {

class HexoDestroyAnim;

class HexoBlock final : public engine::Component {
 public:
  /// Resource path of the tile's kind (a FallTrapItem asset), set with the scene.
  std::string trapConfigPath;
  /// The kind itself; a scene or test may hand one over directly before the tile wakes.
  std::shared_ptr<const FallTrapItem> m_trapConfig;
  /// Seconds of real time from the last step to the start of the removal animation.
  float waitTime = 1.0f;
  /// Steps left; the number of the kind's looks once the tile has woken.
  int destroyCount = 0;
  /// Path or "#rrggbb" of the removal animation's look.
  std::string destroyBlockMatName;
  engine::MaterialPtr destroyBlockMat;

  /// The fall has begun (it is no longer offered as a revival spot).
  bool IsDestroying() const { return destroying; }

  /// One step on the tile.
  void UpdateTrap();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Fall();
  void HideFace();

  engine::Ref<engine::MeshRenderer> m_MR;
  engine::Ref<HexoDestroyAnim> m_Anim;
  engine::Ref<NeoColliderCheck> m_ColliderCheck;
  bool destroying = false;
  // Unstarted routines holding the frames of the fall (see Start).
  engine::Routine m_FallFrame;
  engine::Routine m_AnimFrame;
};

}  // namespace Quillmarch::Environment::Hexo
