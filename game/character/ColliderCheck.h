#pragma once
// A trigger sensor filtered by layer, used by the bots' ground and direction probes:
// onTrigger every physics step in which a collider on layer "Ground" or "Wall" stays in
// it, onExit whenever any collider leaves it, whatever its layer.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

class ColliderCheck : public engine::Component {
 public:
  class Event {
   public:
    void AddListener(std::function<void()> fn) { m_Listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    void Invoke() const {
      for (size_t i = 0, n = m_Listeners.size(); i < n; ++i) m_Listeners[i]();
    }

   private:
    std::vector<std::function<void()>> m_Listeners;
  };

  /// Its collider; set with the scene, not read.
  engine::Ref<engine::Collider> m_Collider;
  Event onTrigger;
  Event onExit;

  void Reflect(engine::FieldVisitor& v) override { v("m_Collider", m_Collider); }
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

/// The player's twin of ColliderCheck, with the same events and behaviour.
class PlayerGroundCheck final : public ColliderCheck {};
