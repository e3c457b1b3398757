#pragma once
// An observable value. Setting a value equal to the current one does nothing; any other
// value is stored and every callback runs at once with the new value, in registration
// order. For shared lists (std::shared_ptr<std::vector<...>>) "equal" means the same
// list object, so code that edits a list in place calls Announce().
#include <functional>
#include <memory>
#include <vector>

#include "engine/arch/Unregistration.h"

namespace engine {

template <class T>
class Bindable {
 public:
  Bindable() : m_Handlers(std::make_shared<Handlers>()) {}
  explicit Bindable(T initial) : m_Value(std::move(initial)), m_Handlers(std::make_shared<Handlers>()) {}
  Bindable(const Bindable&) = delete;
  Bindable& operator=(const Bindable&) = delete;

  const T& Value() const { return m_Value; }
  void SetValue(T v) {
    if (v == m_Value) return;
    m_Value = std::move(v);
    Announce();
  }
  /// Stores without notifying anyone.
  void SetValueWithoutEvent(T v) { m_Value = std::move(v); }
  /// Runs every callback with the current value.
  void Announce() {
    auto h = m_Handlers;
    const size_t n = h->list.size();
    ++h->depth;
    for (size_t i = 0; i < n && i < h->list.size(); ++i)
      if (h->list[i].fn) {
        auto fn = h->list[i].fn;
        fn(m_Value);
      }
    if (--h->depth == 0) std::erase_if(h->list, [](const Entry& e) { return !e.fn; });
  }

  Unregistration Register(std::function<void(const T&)> fn) {
    uint64_t id = m_Handlers->nextId++;
    m_Handlers->list.push_back({id, std::move(fn)});
    std::weak_ptr<Handlers> weak = m_Handlers;
    return Unregistration([weak, id] {
      if (auto h = weak.lock())
        for (auto& e : h->list)
          if (e.id == id) e.fn = nullptr;
    });
  }
  /// Registers and runs the callback once with the current value.
  Unregistration RegisterWithInitValue(std::function<void(const T&)> fn) {
    fn(m_Value);
    return Register(std::move(fn));
  }
  size_t CallbackCount() const {
    size_t n = 0;
    for (auto& e : m_Handlers->list) n += e.fn ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    uint64_t id;
    std::function<void(const T&)> fn;
  };
  struct Handlers {
    std::vector<Entry> list;
    uint64_t nextId = 1;
    int depth = 0;
  };
  T m_Value{};
  std::shared_ptr<Handlers> m_Handlers;
};

}  // namespace engine
