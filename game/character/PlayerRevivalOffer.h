#pragma once
// The player's revival after a fall in a level: the revival panel asks, a rewarded video
// plays, and only when it has paid is the player put back at its checkpoint and the panel
// closed (closing it resumes the game). Each agree press asks for its own video. Outside
// a level (no level controller, as in the Playground) the player comes back at once.
namespace Quillmarch::Character {

class PlayerController;

class PlayerRevivalOffer {
 public:
  /// What PlayerController::Resurrect runs; installed when the game starts.
  static void Offer(PlayerController& player);
};

}  // namespace Quillmarch::Character
