#pragma once
// A token for a registration (an event handler, a value callback). Whoever registers
// keeps the token and calls UnRegister, or ties it to an object's destruction.
#include <functional>
#include <memory>

namespace engine {

class GameObject;
class Component;

class Unregistration {
 public:
  Unregistration() = default;
  explicit Unregistration(std::function<void()> fn) : m_State(std::make_shared<State>(State{std::move(fn)})) {}

  /// Ends the registration; later calls do nothing.
  void UnRegister() const;
  /// Ends the registration when `go` is destroyed.
  const Unregistration& UnRegisterWhenGameObjectDestroyed(GameObject& go) const;
  const Unregistration& UnRegisterWhenGameObjectDestroyed(const Component& c) const;
  bool Active() const { return m_State && m_State->fn; }

 private:
  struct State {
    std::function<void()> fn;
  };
  std::shared_ptr<State> m_State;
};

}  // namespace engine
