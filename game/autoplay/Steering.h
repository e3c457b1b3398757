#pragma once
// What the course and arena computer players share: the ground-plane part of a vector, and
// steering toward a world direction by writing the move axes as a stick held that way
// relative to the follow camera would.
//
// With KeyboardDriver on, every computer player hands its decisions over as a person's
// keyboard would instead: W, A, S and D held for the eight directions and Space tapped to
// jump, injected into the engine's input, so they reach the player through the HUD's
// keyboard handling (the same path as real key presses).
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

/// Jumps: the jump command as the HUD's button sends it, or a tap of Space.
void PressJump();
/// True while the level's HUD feeds its sticks into the input system: from the end of the
/// countdown until the game ends. A person cannot steer outside that time, nor may we.
bool HudTakesInput();

class KeyboardDriver {
 public:
  /// Switched on by --autoplay-keys (and by tests).
  static inline bool enabled = false;

  /// Holds the keys of the nearest of the eight key directions to the stick axes
  /// (x right, y forward, relative to the view); all released for a resting stick.
  /// A Space tapped the frame before is let go.
  static void Move(float horizontal, float vertical);
  /// Presses Space; the next Move (or Release) lets go of it.
  static void Jump();
  /// Lets go of every key the driver holds.
  static void Release();
};

}  // namespace Quillmarch::Autoplay
