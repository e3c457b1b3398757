#pragma once
// A trigger sensor filtered by tag: raises onEnter, onTrigger (every physics step while a
// collider stays) and onExit with the other collider, for colliders whose object's tag is
// in checkTags (exact, case-sensitive). Other colliders raise nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class NeoColliderCheck final : public engine::Component {
 public:
  /// Listeners called with the other collider, in the order they were added.
  class ColliderEvent {
   public:
    void AddListener(std::function<void(engine::Collider&)> fn) { m_Listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    void Invoke(engine::Collider& other) const {
      for (size_t i = 0, n = m_Listeners.size(); i < n; ++i) m_Listeners[i](other);
    }
    size_t Count() const { return m_Listeners.size(); }

   private:
    std::vector<std::function<void(engine::Collider&)>> m_Listeners;
  };

  ColliderEvent onEnter;
  ColliderEvent onTrigger;
  ColliderEvent onExit;
  std::vector<std::string> checkTags;

  bool HaveTag(const std::string& tag) const;

  void Reflect(engine::FieldVisitor& v) override { v("checkTags", checkTags); }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
