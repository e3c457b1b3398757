#pragma once
// Run-wide pool of fired fruit bombs, shaped like ParticleSystemPool: one first-in
// first-out queue of parked, switched-off bomb objects, returns after a delay of game
// time on the persistent routine host, emptied at every level start.
#include <deque>

#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace Quillmarch::Environment {

class FruitBombPool {
 public:
  /// The oldest parked bomb made active again, or a new copy of `bombTemplate` in the current scene.
  static engine::GameObject* GetParticleSystem(const engine::GameObject& bombTemplate);
  /// Switches `bomb` off and parks it after `delay` seconds of game time (skipped if it is gone).
  static void ReturnGO(engine::GameObject* bomb, float delay);
  static void Clear();
  static size_t ParkedCount();

 private:
  static std::deque<engine::Ref<engine::GameObject>>& Queue();
};

}  // namespace Quillmarch::Environment
