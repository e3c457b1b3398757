#pragma once
// HandlerList: the re-entrant list of callbacks behind EventBus and Bindable.
//
// Send runs the handlers that were registered when it started, in registration order,
// before it returns. While a send runs, handlers may do anything to the list:
//   - a handler registered during a send first runs on the next send;
//   - a handler unregistered during a send (itself, another, or all of them by Clear)
//     does not run from that point on, in this send or any other;
//   - a handler may send again; the inner send runs by the same rule and finishes first;
//   - the owner of the list may be destroyed by a handler; the send ends safely.
// An exception from a handler ends the send and reaches the sender; the handlers after it
// do not run this time, and the list stays as it was (nothing lost, nothing run twice).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/arch/Unregistration.h"

namespace engine {

template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  HandlerList() : m_State(std::make_shared<State>()) {}
  /// A send under way runs no more of its handlers.
  ~HandlerList() { Clear(); }
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  /// Adds `fn` at the end; the token removes it (harmless once the list is gone).
  Unregistration Add(Handler fn) {
    const uint64_t id = m_State->nextId++;
    m_State->entries.push_back({id, std::make_shared<const Handler>(std::move(fn))});
    std::weak_ptr<State> weak = m_State;
    return Unregistration([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }

  template <class... A>
  void Send(A&&... args) const {
    std::shared_ptr<State> s = m_State;  // the owner may go while handlers run
    const size_t n = s->entries.size();
    ++s->depth;
    struct Leave {
      State& s;
      ~Leave() {
        if (--s.depth == 0 && s.dirty) s.Compact();
      }
    } leave{*s};
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<const Handler> fn = s->entries[i].fn;  // a handler may remove itself
      if (fn) (*fn)(args...);
    }
  }

  /// Handlers registered and not removed.
  size_t Count() const {
    size_t c = 0;
    for (auto& e : m_State->entries) c += e.fn ? 1 : 0;
    return c;
  }
  /// Removes every handler.
  void Clear() {
    for (auto& e : m_State->entries) e.fn = nullptr;
    m_State->MarkDirty();
  }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<const Handler> fn;  // null once removed
  };
  struct State {
    std::vector<Entry> entries;  // only appended to while a send runs, so indices hold
    uint64_t nextId = 1;
    int depth = 0;
    bool dirty = false;
    void Remove(uint64_t id) {
      for (auto& e : entries)
        if (e.id == id) e.fn = nullptr;
      MarkDirty();
    }
    void MarkDirty() {
      if (depth == 0)
        Compact();
      else
        dirty = true;
    }
    void Compact() {
      std::erase_if(entries, [](const Entry& e) { return !e.fn; });
      dirty = false;
    }
  };
  std::shared_ptr<State> m_State;
};

}  // namespace engine
