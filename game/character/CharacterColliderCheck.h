#pragma once
// The player's five sensors ("FrontCheckBlock", "BackCheckBlock", "LeftCheckBlock",
// "RightCheckBlock", "GroundCheckBlock" children) and the flags derived from them. The
// flags change only in physics-step events; the movement states read them next frame.
// Exits and stays are per collider, so leaving one of two overlapping grounds clears
// IsGrounded until the next step's stay sets it again.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class NeoColliderCheck;

namespace Quillmarch::Character {

class CharacterColliderCheck final : public engine::Component {
 public:
  engine::Ref<NeoColliderCheck> frontCheck, backCheck, leftCheck, rightCheck, groundCheck;

  /// Nothing of the front sensor's tags is in front.
  bool CanFrontCheck = true;
  bool CanBackCheck = true;
  bool CanLeftCheck = true;
  bool CanRightCheck = true;
  /// The ground sensor touches something of its tags. True at start: a character can
  /// jump before its first sensor event.
  bool IsGrounded = true;
  /// The front sensor touches something tagged "Ground" (a ledge or wall to climb).
  bool IsWallDected = false;

  void Awake() override;
  void Start() override;
};

}  // namespace Quillmarch::Character
