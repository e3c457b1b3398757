#pragma once
// A run-wide pool of short-lived effects: returned instances are parked inactive in one
// first-in first-out queue and handed out again, whatever template they came from. The
// level controller empties it at every level start.
#include <deque>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Environment {

class ParticleSystemPool {
 public:
  /// The oldest parked instance made active again, else a new copy of `prefab` (null when
  /// there is neither).
  static engine::ParticleSystem* GetParticleSystem(const engine::ParticleSystem* prefab);
  /// Parks `particleSystem` after `delay` seconds of game time, unless it is gone by then.
  static void ReturnParticleSystem(engine::ParticleSystem* particleSystem, float delay);
  static void Clear();
  static size_t Count() { return m_ParticlePool.size(); }

 private:
  static inline std::deque<engine::Ref<engine::ParticleSystem>> m_ParticlePool;
};

}  // namespace Quillmarch::Environment
