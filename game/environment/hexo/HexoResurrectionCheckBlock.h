#pragma once
// A revival trigger between two floors of the hexagon arena. When the player drops into
// it, it looks for the first tile not yet falling on its floors (in the listed order, top
// floor first) and offers a revival there through the revival panel. Agreeing plays a
// rewarded video; once it has paid, PlayerResurrectionCommand carries the spot (2 m above
// the tile) and the trigger is armed again for a later fall. With no tile left, or after
// the player declined (or the video never paid), it ignores the player for the rest of
// the level.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class NeoColliderCheck;
namespace engine {
class Collider;
}

namespace Quillmarch::Environment::Hexo {

class HexoLevelController;

class HexoResurrectionCheckBlock final : public engine::Component {
 public:
  /// An offer is open or used up; false while the trigger is armed.
  bool playerIsTriggered = false;
  /// Floors searched for a spot, in priority order.
  std::vector<engine::Ref<HexoLevelController>> hexoLevels;

  /// The trigger's reaction to a collider its tag list admits.
  void CheckResurrection(engine::Collider& collider);
  /// The first surviving tile's spot of the first floor that has one; false (and the
  /// origin) when no floor has any.
  bool TryGetAlivePos(engine::Vector3& position) const;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  void Agree(uint64_t offer, engine::Vector3 position);

  engine::Ref<NeoColliderCheck> colliderCheck;
  /// Numbers the offers: an agreement counts only for the offer still open.
  uint64_t m_Offer = 0;
};

}  // namespace Quillmarch::Environment::Hexo
