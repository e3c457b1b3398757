#pragma once
// A type-keyed event bus. Sending runs every handler registered for that event type on
// this bus at once, in registration order, before Send returns; with no handler the
// event is dropped. Handlers registered during a send wait for the next one; handlers
// removed during a send are skipped from then on.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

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
    auto& list = ListFor(std::type_index(typeid(E)));
    uint64_t id = m_NextId++;
    list->entries.push_back({id, [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); }});
    std::weak_ptr<HandlerList> weak = list;
    return Unregistration([weak, id] {
      if (auto l = weak.lock()) l->Remove(id);
    });
  }

  template <class E>
  void Send(const E& e) {
    auto it = m_Lists.find(std::type_index(typeid(E)));
    if (it == m_Lists.end()) return;
    auto list = it->second;  // keeps the list alive while handlers run
    list->Dispatch(&e);
  }
  template <class E>
  void Send() {
    Send(E{});
  }

  /// Handlers registered for E (tests).
  template <class E>
  size_t HandlerCount() const {
    auto it = m_Lists.find(std::type_index(typeid(E)));
    return it == m_Lists.end() ? 0 : it->second->Count();
  }
  /// Drops every registration (tests).
  void Clear() { m_Lists.clear(); }

 private:
  struct Entry {
    uint64_t id;
    std::function<void(const void*)> fn;
  };
  struct HandlerList {
    std::vector<Entry> entries;
    int depth = 0;
    bool dirty = false;
    void Dispatch(const void* e);
    void Remove(uint64_t id);
    size_t Count() const;
  };
  std::shared_ptr<HandlerList>& ListFor(std::type_index t) {
    auto& p = m_Lists[t];
    if (!p) p = std::make_shared<HandlerList>();
    return p;
  }

  std::unordered_map<std::type_index, std::shared_ptr<HandlerList>> m_Lists;
  uint64_t m_NextId = 1;
};

}  // namespace engine
