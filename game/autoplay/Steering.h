#pragma once
// What the course and arena computer players share: the ground-plane part of a vector, and
// steering toward a world direction by writing the move axes as a stick held that way
// relative to the follow camera would.
#include "engine/math/Vector3.h"

namespace Quillmarch::Character {
class PlayerController;
}

namespace Quillmarch::Autoplay {

inline engine::Vector3 Flat(engine::Vector3 v) {
  v.y = 0.0f;
  return v;
}

/// A near-zero direction lets go of the stick.
void SteerAlongView(const Character::PlayerController* player, const engine::Vector3& worldDirection);

}  // namespace Quillmarch::Autoplay
