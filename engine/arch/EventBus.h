#pragma once
// A type-keyed event bus. Sending runs every handler registered for that event type on
// this bus at once, in registration order, before Send returns; with no handler the
// event is dropped. Registering, unregistering, clearing and sending again from inside a
// handler follow HandlerList's rule: handlers registered during a send wait for the next
// one, handlers removed during a send do not run from then on, and an exception from a
// handler ends the send and reaches the sender.
#include <typeindex>
#include <unordered_map>

#include "engine/arch/HandlerList.h"
#include "engine/arch/Unregistration.h"

namespace engine {

class EventBus {
 public:
  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  /// The process-wide bus.
  static EventBus& Global();

  template <class E>
  Unregistration Register(std::function<void(const E&)> handler) {
    return m_Lists[std::type_index(typeid(E))].Add([h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); });
  }

  template <class E>
  void Send(const E& e) {
    auto it = m_Lists.find(std::type_index(typeid(E)));
    if (it == m_Lists.end()) return;
    it->second.Send(static_cast<const void*>(&e));
  }
  template <class E>
  void Send() {
    Send(E{});
  }

  /// Handlers registered for E (tests).
  template <class E>
  size_t HandlerCount() const {
    auto it = m_Lists.find(std::type_index(typeid(E)));
    return it == m_Lists.end() ? 0 : it->second.Count();
  }
  /// Drops every registration (tests); a send under way runs none of them from then on.
  void Clear() {
    for (auto& [type, list] : m_Lists) list.Clear();
  }

 private:
  // Lists are never erased, so a send keeps its list while handlers register new types.
  std::unordered_map<std::type_index, HandlerList<const void*>> m_Lists;
};

}  // namespace engine
