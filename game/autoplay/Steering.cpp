#include "game/autoplay/Steering.h"

#include "engine/scene/Transform.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"

namespace Quillmarch::Autoplay {

void SteerAlongView(const Character::PlayerController* player, const engine::Vector3& worldDirection) {
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  engine::Vector3 d = Flat(worldDirection);
  if (d.SqrMagnitude() < 1e-4f) {
    input.SetHorizontal(0.0f);
    input.SetVertical(0.0f);
    return;
  }
  d = d.Normalized();
  engine::Vector3 fwd(0, 0, 1), right(1, 0, 0);
  if (player) {
    if (engine::Transform* view = player->playerCamera.Get()) {
      fwd = Flat(view->Forward()).Normalized();
      right = Flat(view->Right()).Normalized();
    }
  }
  input.SetHorizontal(engine::Vector3::Dot(d, right));
  input.SetVertical(engine::Vector3::Dot(d, fwd));
}

}  // namespace Quillmarch::Autoplay
