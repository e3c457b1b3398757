#pragma once
// An observable value. Setting a value equal to the current one does nothing; any other
// value is stored and every callback runs at once with the new value, in registration
// order. For shared lists (std::shared_ptr<std::vector<...>>) "equal" means the same
// list object, so code that edits a list in place calls Announce(). Callbacks that
// register, unregister or set the value again follow HandlerList's rule.
#include <functional>
#include <memory>
#include <vector>

#include "engine/arch/HandlerList.h"
#include "engine/arch/Unregistration.h"

namespace engine {

template <class T>
class Bindable {
 public:
  Bindable() = default;
  explicit Bindable(T initial) : m_Value(std::move(initial)) {}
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
  void Announce() { m_Handlers.Send(m_Value); }

  Unregistration Register(std::function<void(const T&)> fn) { return m_Handlers.Add(std::move(fn)); }
  /// Registers and runs the callback once with the current value.
  Unregistration RegisterWithInitValue(std::function<void(const T&)> fn) {
    fn(m_Value);
    return Register(std::move(fn));
  }
  size_t CallbackCount() const { return m_Handlers.Count(); }

 private:
  T m_Value{};
  HandlerList<const T&> m_Handlers;
};

}  // namespace engine
