#pragma once
// Run-wide pool of hit and pickup effects. Parked instances wait, inactive, in one
// first-in first-out queue shared by every caller and every template; a hand-out takes
// the oldest parked one whatever template it came from (callers use one effect look per
// level), and creates a new copy only when nothing is parked. Returns run after a delay
// of game time on the persistent routine host, so they survive a scene change and hold
// while the game is paused. The level controller empties the queue at every level start.
#include <deque>
#include <string>

#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace Quillmarch::Environment {

class ParticleSystemPool {
 public:
  /// A parked effect made active again, or a new copy of `effectTemplate` in the current scene.
  static engine::ParticleSystem* GetParticleSystem(const engine::ParticleSystem& effectTemplate);
  /// The same with a template resource ("Effects/Hit"); null when the template has no ParticleSystem.
  static engine::ParticleSystem* GetParticleSystem(const std::string& templatePath);
  /// Parks `particleSystem` after `delay` seconds of game time (skipped if it is gone by then).
  static void ReturnParticleSystem(engine::ParticleSystem* particleSystem, float delay);
  /// Forgets every parked effect (level start).
  static void Clear();
  /// Parked effects now (tests, diagnostics).
  static size_t ParkedCount();

 private:
  static engine::ParticleSystem* TakeParked();
  static std::deque<engine::Ref<engine::ParticleSystem>>& Queue();
};

}  // namespace Quillmarch::Environment
